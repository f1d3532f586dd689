#!/usr/bin/env bash
# Makes docs/screenshot.png: the real Korvalith window under Wine on a virtual display, with a
# small sample catalogue so that the list and the fields show text next to their painted
# labels. It uses the run command's no-display mode (scripts/run.sh) with a home of its own
# under build/, which keeps its Wine prefix between runs; the sample data is written afresh
# each time.
#
# Usage: bash scripts/screenshot.sh [output.png]   (default docs/screenshot.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=${1:-$root/docs/screenshot.png}
home="$root/build/screenshot"
screen="$home/screen.png"
# Without a window manager Wine paints no caption or border, so the picture is the client
# area: 499 x 400, inside a 3-pixel frame and below a 19-pixel caption.
client_width=499
client_height=400
client_left=3
client_top=22

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

rm -rf "$home/data"
mkdir -p "$home/data"

# A catalogue file: a 16-byte header, then one 2568-byte image per CD (two 32-bit integers,
# used and not-mine, then ten texts of 256 bytes in record order).
python3 - "$home/data/QZT.cdd" <<'EOF'
import struct
import sys

cds = [
    # name, description, capacity, brand, type, contents, borrower, lender, borrowed, lent, mine
    ("Photos vacances 2003", "Bretagne et Normandie", "700", "Verbatim", "CD-R",
     "Photos JPEG, 412 fichiers", "Julie", "", "", "12/08/2003", True),
    ("Sauvegarde documents", "Courrier et factures", "650", "TDK", "CD-RW", "Documents Word",
     "", "", "", "", True),
    ("Pilotes imprimante", "Disque fourni avec l'imprimante", "650", "Maxell", "CD-ROM",
     "Pilotes et manuel", "", "", "", "", True),
    ("Musique classique", "Concertos pour piano", "700", "Sony", "CD audio", "12 pistes",
     "", "Marc", "03/02/2004", "", False),
    ("Jeux anciens", "Compilation de jeux de plateau", "700", "Imation", "CD-R",
     "Jeux et sauvegardes", "Thomas", "", "", "21/01/2004", True),
]
with open(sys.argv[1], "wb") as out:
    out.write(b"[QZT]\0\0\0" + struct.pack("<fi", 1.0, len(cds)))
    for *texts, mine in cds:
        out.write(struct.pack("<ii", 1, 0 if mine else 1))
        for text in texts:
            out.write(text.encode("cp1252").ljust(256, b"\0"))
EOF

KORVALITH_HOME="$home" KORVALITH_SCREENSHOT="$screen" DISPLAY= bash "$root/scripts/run.sh" ||
  fail "running Korvalith failed"

# The program saved where its window was; cut its client area out of the screen.
ini="$home/data/QZT.ini"
[ -f "$ini" ] || fail "Korvalith wrote no $ini"
x=$(sed -n 's/^PosX=\([0-9-]*\).*/\1/p' "$ini" | head -n 1)
y=$(sed -n 's/^PosY=\([0-9-]*\).*/\1/p' "$ini" | head -n 1)
[ -n "$x" ] && [ -n "$y" ] || fail "no window position in $ini"
mkdir -p "$(dirname "$output")"
convert "$screen" -crop "${client_width}x${client_height}+$((x + client_left))+$((y + client_top))" \
  +repage "$output" ||
  fail "cutting the window out of $screen failed"
echo "screenshot: $output"
