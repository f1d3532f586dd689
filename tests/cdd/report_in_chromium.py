#!/usr/bin/env python3
"""korvalith-cdd's report in a real browser: Debian's chromium, headless.

- The report of a 300-CD catalogue of one-line rows, printed to PDF: every page A4 in
  landscape, every CD's name found once by pdftotext, in order, and as many pages as A4 gives
  for rows of the height the print style sheet sets.
- The report of a 300-CD catalogue with long texts (a 255-letter word, a path of 100
  characters, descriptions and contents of a full line or more): at most two thirds of the 64
  pages that a CD table pushed wider than the page took, the names in the order people read numbers
  ("Album 2" before "Album 10").
- For both, every heading of every table on every page, each word inside the page, from the
  words and boxes that pdftotext reads; on a screen 1280 pixels wide, no horizontal scroll and
  no text out of its cell (the DOM of the page with a script of ours), and a PNG screenshot.
- A catalogue whose texts are HTML and script: the DOM that Chromium dumps holds them as text,
  and a script put into the page does not run, which it does once the policy is taken out.

Usage: report_in_chromium.py KORVALITH_CDD WORK_FOLDER
A browser that cannot start fails the test with its own words: nothing is skipped.
"""
import csv
import html
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys

TODAY = "2026-12-21"
CD_COUNT = 300
# The print style sheet's geometry (report_html.cpp): A4 in landscape, its margins, the
# height of the title above the table's first page, of the table's heading and of a row of
# one line.
PAGE_HEIGHT_MM = 210
MARGIN_MM = 10
TITLE_MM = 10
HEADING_MM = 10
ROW_MM = 6.5
A4_LANDSCAPE_PT = (841.89, 595.28)
SCREEN = (1280, 900)
# What the long catalogue took when its CD table was pushed wider than the page.
PAGES_OF_A_TABLE_TOO_WIDE = 64
HEADER = ["Nom du CD", "Description", "Capacité en Mo", "Marque", "Type", "Contenu",
          "Emprunteur", "Prêteur", "Emprunté le", "Prêté le", "À moi"]
CD_HEADINGS = ["N°"] + HEADER
LOAN_HEADINGS = ["N°", "Nom du CD", "Sens", "Date", "Depuis"]
CD_TITLE = "Les CD par ordre alphabétique"
HOSTILE = {
    "name": "<script>alert(1)</script>",
    "description": "<img src=x onerror=alert(2)>",
    "capacity": '"><b>gras</b>',
    "brand": "<style>body{display:none}</style>",
    "borrower": '<a href="http://example.com/x">lien</a>',
}
WORDS = ("musique concert enregistrement public studio remastérisé édition limitée inédits "
         "bonus live session acoustique orchestre symphonie sonate quatuor piano violon jazz "
         "blues rock").split()

faults = []


def check(condition, fault):
    if not condition:
        faults.append(fault)
    return condition


def run(command, **options):
    return subprocess.run(command, capture_output=True, timeout=180, **options)


def chromium(work, *arguments):
    """Runs the browser headless on its own profile; its output, or the reason it failed."""
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run",
               "--user-data-dir=" + os.path.join(work, "profile")]
    # Chromium's sandbox refuses to run as root; an unprivileged user keeps it.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    result = run(command + list(arguments))
    if result.returncode != 0:
        sys.exit("chromium did not run (exit %d): %s" %
                 (result.returncode, result.stderr.decode(errors="replace")[-2000:]))
    return result.stdout.decode("utf-8", errors="replace")


def import_catalogue(cdd, work, name, rows):
    table = io.StringIO()
    writer = csv.writer(table, delimiter=";", lineterminator="\r\n")
    writer.writerow(HEADER)
    writer.writerows(rows)
    csv_path = os.path.join(work, name + ".csv")
    with open(csv_path, "w", encoding="utf-8") as file:
        file.write("\ufeff" + table.getvalue())
    data_file = os.path.join(work, name + ".cdd")
    page = os.path.join(work, name + ".html")
    for path in (data_file, page):
        if os.path.exists(path):
            os.remove(path)
    for command in (["import", csv_path, data_file],
                    ["report", "--today", TODAY, data_file, page]):
        result = run([cdd] + command)
        if result.returncode != 0:
            sys.exit("korvalith-cdd %s failed: %s" % (command[0], result.stderr.decode()))
    return page


def big_catalogue_rows():
    rows = []
    for number in range(CD_COUNT, 0, -1):
        mine = number % 10 != 0
        rows.append(["Disque %03d Été" % number, "Compilation %d" % number, "700", "Verbatim",
                     "CD-R", "Musique", "Paul" if number % 75 == 0 else "",
                     "" if mine else "Marie", "" if mine else "1 février 2025",
                     "12/03/2024" if number % 75 == 0 else "", "oui" if mine else "non"])
    return rows


def words_of(length, seed):
    """Words of WORDS, `length` characters in all, the same for the same seed."""
    text, at = [], seed
    while len(" ".join(text)) < length:
        at = (at * 7 + 3) % len(WORDS)
        text.append(WORDS[at])
    return " ".join(text)[:length]


LONG_WORD = "n" * 255
LONG_PATH = ("C:\\Musique\\Mes_disques_preferes\\Sauvegardes_2023\\"
             "Compilation_de_l_ete_version_finale\\piste_01_a_99_")


def long_catalogue_rows():
    """Names numbered 1 to 300 without leading zeros, in reverse; long free texts."""
    rows = []
    for number in range(CD_COUNT, 0, -1):
        mine = number % 10 != 0
        rows.append(["Album %d %s" % (number, words_of(40, number)), words_of(120, number + 1),
                     "700", "Verbatim", "CD-R", words_of(150, number + 2),
                     "Paul" if number % 25 == 0 else "", "" if mine else "Marie",
                     "" if mine else "1 février 2025", "12/03/2024" if number % 25 == 0 else "",
                     "oui" if mine else "non"])
    rows[-7][0] = "Album 7 " + LONG_WORD[:247]
    rows[-8][1] = LONG_PATH
    return rows


def page_count(pdf):
    return int(re.search(r"^Pages:\s+(\d+)", run(["pdfinfo", pdf]).stdout.decode(), re.M)[1])


def page_texts(pdf):
    return [run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"])
            .stdout.decode() for page in range(1, page_count(pdf) + 1)]


def page_words(pdf):
    """Each page as its size and its words with their boxes, as pdftotext -bbox reads them."""
    out = run(["pdftotext", "-bbox", pdf, "-"]).stdout.decode()
    pages = []
    for page in re.finditer(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>', out, re.S):
        words = [(float(x0), float(y0), float(x1), float(y1), html.unescape(text))
                 for x0, y0, x1, y1, text in re.findall(
                     r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                     r'(.*?)</word>', page[3])]
        pages.append({"width": float(page[1]), "height": float(page[2]), "words": words})
    return pages


def check_page_sizes(pdf):
    info = run(["pdfinfo", "-f", "1", "-l", "999", pdf]).stdout.decode()
    sizes = re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)
    check(sizes, "pdfinfo gives no page sizes")
    for width, height in sizes:
        check(abs(float(width) - A4_LANDSCAPE_PT[0]) < 1.5 and
              abs(float(height) - A4_LANDSCAPE_PT[1]) < 1.5,
              "a page is %s x %s pts, not A4 in landscape" % (width, height))


def lines_of(words):
    """The words by line, top to bottom, each line left to right."""
    lines = {}
    for word in words:
        lines.setdefault(round(word[1]), []).append(word)
    return [sorted(line) for _, line in sorted(lines.items())]


def cd_table_pages(pages):
    """The pages of the CD table: from the one under the table's title to the last."""
    for index, page in enumerate(pages):
        if any(" ".join(w[4] for w in line).startswith(CD_TITLE)
               for line in lines_of(page["words"])):
            return list(range(index, len(pages)))
    return []


def heading_words(page):
    """The words of the table's heading on a page: its two lines (a heading of two words may
    wrap) at the top, under the title on the table's first page."""
    lines = [line for line in lines_of(page["words"])
             if not " ".join(w[4] for w in line).startswith(CD_TITLE)]
    return [word[4] for line in lines[:2] for word in line]


def check_headings(label, pages, table_pages, headings):
    """Every heading of the CD table on each of its pages, all of them inside the page, and
    no word of any page outside it."""
    for index, page in enumerate(pages):
        outside = [w[4] for w in page["words"] if w[0] < 0 or w[2] > page["width"] + 0.5]
        check(not outside, "%s: page %d has words outside the page: %s" %
              (label, index + 1, outside[:5]))
    wanted = [word for heading in headings for word in heading.split()]
    lacking = {}
    for index in table_pages:
        found = heading_words(pages[index])
        for word in wanted:
            if word not in found:
                lacking.setdefault(word, []).append(index + 1)
    for word, numbers in lacking.items():
        check(False, "%s: the table's heading lacks %r on pages %s" % (label, word, numbers))


def check_loan_headings(label, pages, table_pages, persons):
    """Each loans table has its whole heading, on one line, at least once for each person."""
    seen = 0
    for index, page in enumerate(pages):
        if index in table_pages:
            break
        for line in lines_of(page["words"]):
            text = " ".join(w[4] for w in line)
            if "Sens" not in text.split():
                continue
            seen += 1
            check(text == " ".join(LOAN_HEADINGS),
                  "%s: a loans table's heading on page %d reads %r" % (label, index + 1, text))
    check(seen >= persons, "%s: %d headings of loans tables for %d persons" %
          (label, seen, persons))


def cell_text(pages, table_pages, start):
    """The text of the cell whose first line begins with `start`: the words under it at the
    same left edge, line after line, put together as one word broken across lines is."""
    for index in table_pages:
        words = sorted(pages[index]["words"], key=lambda word: (word[1], word[0]))
        first = next((word for word in words if word[4].startswith(start)), None)
        if first is None:
            continue
        text, bottom = "", first[1]
        for word in words:
            # The lines of one cell follow each other closer than the next row's first line,
            # which comes after the cells' padding and border.
            if abs(word[0] - first[0]) < 1 and 0 <= word[1] - bottom < 1.3 * (first[3] - first[1]):
                text += word[4]
                bottom = word[1]
        return text
    return None


def check_one_line_rows(pdf):
    check_page_sizes(pdf)
    pages = page_texts(pdf)
    words = page_words(pdf)
    table_pages = cd_table_pages(words)
    check(table_pages, "one-line rows: no page holds the CD table's title")
    check_headings("one-line rows", words, table_pages, CD_HEADINGS)
    check_loan_headings("one-line rows", words, table_pages, 2)
    rows_per_page = math.floor((PAGE_HEIGHT_MM - 2 * MARGIN_MM - HEADING_MM) / ROW_MM)
    first_page_rows = math.floor((PAGE_HEIGHT_MM - 2 * MARGIN_MM - TITLE_MM - HEADING_MM) / ROW_MM)
    expected = 1 + math.ceil((CD_COUNT - first_page_rows) / rows_per_page)
    check(len(table_pages) == expected,
          "the table takes %d pages; A4 holds %d rows on its first, %d on the others, so %d" %
          (len(table_pages), first_page_rows, rows_per_page, expected))
    seen = []
    for i in table_pages:
        seen += re.findall(r"Disque (\d{3}) Été", pages[i])
    names = ["%03d" % number for number in range(1, CD_COUNT + 1)]
    check(seen == names, "the table's names, page after page, are not every CD once in order "
          "(%d found)" % len(seen))
    for i in table_pages[:-1]:
        count = len(re.findall(r"Disque \d{3} Été", pages[i]))
        rows = first_page_rows if i == table_pages[0] else rows_per_page
        check(count == rows, "page %d holds %d rows, not %d" % (i + 1, count, rows))


def check_long_texts(pdf):
    check_page_sizes(pdf)
    words = page_words(pdf)
    table_pages = cd_table_pages(words)
    check(table_pages, "long texts: no page holds the CD table's title")
    check(len(words) <= PAGES_OF_A_TABLE_TOO_WIDE * 2 // 3,
          "long texts: %d pages, not far fewer than the %d of a table too wide for the page" %
          (len(words), PAGES_OF_A_TABLE_TOO_WIDE))
    check_headings("long texts", words, table_pages, CD_HEADINGS)
    check_loan_headings("long texts", words, table_pages, 2)
    numbers = []
    for index in table_pages:
        for line in lines_of(words[index]["words"]):
            for first, second in zip(line, line[1:]):
                if first[4] == "Album" and second[4].isdigit():
                    numbers.append(int(second[4]))
    check(numbers == list(range(1, CD_COUNT + 1)),
          "long texts: the names are not in the order of their numbers: %s..." % numbers[:12])
    # The long word and the path, each broken within its column, all there.
    check(cell_text(words, table_pages, "nnnn") == LONG_WORD[:247],
          "long texts: the 255-letter word is not whole in its cell")
    check(cell_text(words, table_pages, "C:\\Musique") == LONG_PATH,
          "long texts: the path is not whole in its cell")


def check_screenshot(png):
    with open(png, "rb") as file:
        head = file.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG")
    width, height = struct.unpack(">II", head[16:24])
    check((width, height) == SCREEN, "the screenshot is %dx%d" % (width, height))
    colours = run(["identify", "-format", "%k", png]).stdout.decode()
    check(colours.isdigit() and int(colours) > 16, "the screenshot is nearly blank (%s colours)"
          % colours)


# Put into a copy of the page without its policy: whether the page scrolls sideways, and the
# cells whose text does not fit in them.
LAYOUT_PROBE = """<script>
var page = document.documentElement, over = [];
document.querySelectorAll('th,td').forEach(function (cell) {
  if (cell.scrollWidth > cell.clientWidth + 1) over.push(cell.textContent.slice(0, 40));
});
document.body.setAttribute('data-layout', JSON.stringify(
    {scroll: page.scrollWidth, client: page.clientWidth, over: over.slice(0, 5),
     overCount: over.length, tables: document.querySelectorAll('table').length}));
</script></body>"""


def check_screen(label, work, page):
    png = page[:-len(".html")] + ".png"
    chromium(work, "--hide-scrollbars", "--window-size=%d,%d" % SCREEN, "--screenshot=" + png,
             "file://" + page)
    check_screenshot(png)
    with open(page, encoding="utf-8") as file:
        text = file.read()
    probe = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", text)
    probe = probe.replace("</body>", LAYOUT_PROBE)
    path = page[:-len(".html")] + "-probe.html"
    with open(path, "w", encoding="utf-8") as file:
        file.write(probe)
    dom = chromium(work, "--window-size=%d,%d" % SCREEN, "--dump-dom", "file://" + path)
    found = re.search(r'data-layout="([^"]*)"', dom)
    if not check(found, "%s: the layout probe did not run" % label):
        return
    layout = json.loads(html.unescape(found[1]))
    check(layout["tables"] > 0, "%s: the page has no table" % label)
    check(layout["scroll"] <= layout["client"],
          "%s: at %d pixels the page scrolls sideways (%d of %d)" %
          (label, SCREEN[0], layout["scroll"], layout["client"]))
    check(layout["overCount"] == 0, "%s: at %d pixels %d cells hold more than they show: %s" %
          (label, SCREEN[0], layout["overCount"], layout["over"]))


def body_of(dom):
    return dom[dom.find("<body"):]


def check_hostile(cdd, work):
    row = [HOSTILE["name"], HOSTILE["description"], HOSTILE["capacity"], HOSTILE["brand"], "", "",
           HOSTILE["borrower"], "", "", "12/03/2024", "oui"]
    page = import_catalogue(cdd, work, "hostile", [row])
    body = body_of(chromium(work, "--dump-dom", "file://" + page))
    for tag in ("<script", "<img", "<b>", "<style", "<a "):
        check(tag not in body, "the DOM's body holds an element %s>" % tag)
    for text in ("&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;img src=x onerror=alert(2)&gt;",
                 '"&gt;&lt;b&gt;gras&lt;/b&gt;', "&lt;style&gt;body{display:none}&lt;/style&gt;",
                 '&lt;a href="http://example.com/x"&gt;lien&lt;/a&gt;'):
        check(body.count(text) >= 1, "the DOM does not show %s as text" % text)
    # A script that got into the page, with the policy and without it.
    with open(page, encoding="utf-8") as file:
        text = file.read()
    planted = text.replace("</body>",
                           "<script>document.body.setAttribute('data-ran','1')</script></body>")
    without_policy = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>', "", planted)
    check(without_policy != planted, "the page has no Content-Security-Policy")
    for name, text, runs in (("planted", planted, False), ("open", without_policy, True)):
        path = os.path.join(work, name + ".html")
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        ran = 'data-ran="1"' in body_of(chromium(work, "--dump-dom", "file://" + path))
        check(ran == runs, "a planted script %s %s" % ("did not run in" if runs else "ran in",
                                                       name + ".html"))


def print_to_pdf(work, page):
    pdf = page[:-len(".html")] + ".pdf"
    chromium(work, "--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + page)
    return pdf


def main():
    cdd, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if shutil.which("chromium") is None:
        sys.exit("chromium is not installed (scripts/setup.sh installs it)")
    one_line = import_catalogue(cdd, work, "catalogue", big_catalogue_rows())
    check_one_line_rows(print_to_pdf(work, one_line))
    check_screen("one-line rows", work, one_line)
    long_texts = import_catalogue(cdd, work, "long", long_catalogue_rows())
    check_long_texts(print_to_pdf(work, long_texts))
    check_screen("long texts", work, long_texts)
    check_hostile(cdd, work)
    for fault in faults:
        print("FAULT:", fault)
    print("report in chromium: %d faults; the PDFs and the screenshots are in %s" %
          (len(faults), work))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
