#!/usr/bin/env bash
# The spreadsheet round trip as a user makes it: korvalith-cdd exports the catalogue, LibreOffice
# Calc (headless) opens the table with every column as Text and saves it again as CSV, and
# import --replace puts it back: the catalogue must come back byte for byte. Once in the
# default form (UTF-8, ";"), once as Windows-1252 with tabs, and once with commas and every text
# cell quoted, as Calc saves a column of Text when asked to; the import finds the separator
# from the header each time, and says which it took. Then the table that Calc saved is the
# user's own: the next export refuses to write over it, and with --force keeps it first.
# Usage: calc_round_trip.sh KORVALITH-CDD
set -euo pipefail
cdd=$1
command -v soffice >/dev/null || { echo "soffice (libreoffice-calc-nogui) is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Texts that a spreadsheet left to itself would change: dates, numbers with leading zeros or
# exponents, formulas and their marks, booleans, fractions, quotes, separators, spaces at both
# ends, characters beyond ASCII; and a line break, which the first import makes a space.
printf '%s\r\n' \
  'Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi' \
  'Abbey Road;Remastérisé;700;Sony;CD-R;"Musique; rock";Paul;;;12/03/2024;oui' \
  'Kind of Blue;"dit ""bonjour""";0650;Maxell;CD-R;Jazz;;Marie;01/02/2024;;non' \
  "'=SOMME(A1);'-5;1e3;''déjà;'@chez;'+33 6;\"ligne 1
ligne 2\";  espaces  ;TRUE;1/2;oui" \
  'Œuvre € — ½;007;12,50;;;;;;;;non' >table.csv
"$cdd" import table.csv QZT.cdd >/dev/null

# Calc's CSV options: separator, quote, character set (76 UTF-8, 1 Windows-1252), first line;
# on opening, the type of each of the eleven columns (2: Text); on saving, every text cell
# quoted or not, and the cells as shown.
text_columns=1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2/9/2/10/2/11/2
round_trip() {
  local label=$1 separator_code=$2 charset=$3 quote_all=$4 separator_said=$5
  shift 5
  rm -rf calc out.csv QZT.cdd.bak saved.csv
  cp QZT.cdd before.cdd
  "$cdd" export "$@" QZT.cdd out.csv >/dev/null
  soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --infilter="CSV:$separator_code,34,$charset,1,$text_columns" \
    --convert-to "csv:Text - txt - csv (StarCalc):$separator_code,34,$charset,1,,0,$quote_all,true,true" \
    --outdir calc out.csv >calc.log 2>&1 || { cat calc.log; exit 1; }
  [ -s calc/out.csv ] || { echo "$label: Calc wrote no table"; cat calc.log; exit 1; }
  said=$("$cdd" import --replace calc/out.csv QZT.cdd)
  cmp QZT.cdd before.cdd || { echo "$label: the catalogue came back changed"; exit 1; }
  cmp QZT.cdd.bak before.cdd || { echo "$label: the original was not kept"; exit 1; }
  grep -qF "séparateur $separator_said)" <<<"$said" ||
    { echo "$label: the import did not say the separator $separator_said: $said"; exit 1; }
  echo "$label: the catalogue came back byte for byte"
  # The table that Calc saved is the user's: the next export does not write over it, and with
  # --force keeps it first.
  cp calc/out.csv saved.csv
  if refusal=$("$cdd" export "$@" QZT.cdd calc/out.csv 2>&1); then
    echo "$label: an export wrote over the table that Calc saved"; exit 1
  fi
  grep -qF "n'est plus tel que korvalith-cdd l'a écrit" <<<"$refusal" ||
    { echo "$label: the export's refusal does not say that the table changed: $refusal"; exit 1; }
  cmp calc/out.csv saved.csv || { echo "$label: the refused export changed the table"; exit 1; }
  "$cdd" export --force "$@" QZT.cdd calc/out.csv >/dev/null
  cmp calc/out.csv.bak saved.csv || { echo "$label: --force did not keep Calc's table"; exit 1; }
  echo "$label: the table that Calc saved is refused as changed, and kept with --force"
}
round_trip "UTF-8, semicolons" 59 76 false "« ; »"
round_trip "Windows-1252, tabs" 9 1 false tabulation --separator tab --encoding cp1252
round_trip "UTF-8, commas, every text cell quoted" 44 76 true "« , »" --separator ,
head -c 40 calc/out.csv.bak | grep -q '^"Nom du CD","Description"' ||
  { echo "Calc did not quote the header's cells: $(head -c 40 calc/out.csv.bak)"; exit 1; }
