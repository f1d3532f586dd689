#!/usr/bin/env python3
"""korvalith-cdd's report in a real browser: Debian's chromium, headless.

- The report of a 300-CD catalogue, printed to PDF: every page A4 in landscape, every CD's
  name found once by pdftotext, the table's heading on each of its pages, and as many pages as
  A4 gives for rows of the height the print style sheet sets; a PNG screenshot of it.
- A catalogue whose texts are HTML and script: the DOM that Chromium dumps holds them as text,
  and a script put into the page does not run, which it does once the policy is taken out.

Usage: report_in_chromium.py KORVALITH_CDD WORK_FOLDER
A browser that cannot start fails the test with its own words: nothing is skipped.
"""
import csv
import io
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
HEADER = ["Nom du CD", "Description", "Capacité en Mo", "Marque", "Type", "Contenu",
          "Emprunteur", "Prêteur", "Emprunté le", "Prêté le", "À moi"]
HOSTILE = {
    "name": "<script>alert(1)</script>",
    "description": "<img src=x onerror=alert(2)>",
    "capacity": '"><b>gras</b>',
    "brand": "<style>body{display:none}</style>",
    "borrower": '<a href="http://example.com/x">lien</a>',
}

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


def page_texts(pdf):
    count = int(re.search(r"^Pages:\s+(\d+)", run(["pdfinfo", pdf]).stdout.decode(), re.M)[1])
    return [run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"])
            .stdout.decode() for page in range(1, count + 1)]


def check_page_sizes(pdf):
    info = run(["pdfinfo", "-f", "1", "-l", "999", pdf]).stdout.decode()
    sizes = re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info)
    check(sizes, "pdfinfo gives no page sizes")
    for width, height in sizes:
        check(abs(float(width) - A4_LANDSCAPE_PT[0]) < 1.5 and
              abs(float(height) - A4_LANDSCAPE_PT[1]) < 1.5,
              "a page is %s x %s pts, not A4 in landscape" % (width, height))


def check_printed(pdf):
    check_page_sizes(pdf)
    pages = page_texts(pdf)
    table_pages = [i for i, text in enumerate(pages) if "Capacité en Mo" in text]
    check(table_pages and table_pages == list(range(table_pages[0], len(pages))),
          "the table's heading is not on every page of the table: pages %s of %d" %
          ([i + 1 for i in table_pages], len(pages)))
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


def check_screenshot(png):
    with open(png, "rb") as file:
        head = file.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG")
    width, height = struct.unpack(">II", head[16:24])
    check((width, height) == (1280, 900), "the screenshot is %dx%d" % (width, height))
    colours = run(["identify", "-format", "%k", png]).stdout.decode()
    check(colours.isdigit() and int(colours) > 16, "the screenshot is nearly blank (%s colours)"
          % colours)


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
        html = file.read()
    planted = html.replace("</body>",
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


def main():
    cdd, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if shutil.which("chromium") is None:
        sys.exit("chromium is not installed (scripts/setup.sh installs it)")
    page = import_catalogue(cdd, work, "catalogue", big_catalogue_rows())
    pdf, png = os.path.join(work, "catalogue.pdf"), os.path.join(work, "catalogue.png")
    chromium(work, "--no-pdf-header-footer", "--print-to-pdf=" + pdf, "file://" + page)
    chromium(work, "--hide-scrollbars", "--window-size=1280,900", "--screenshot=" + png,
             "file://" + page)
    check_printed(pdf)
    check_screenshot(png)
    check_hostile(cdd, work)
    for fault in faults:
        print("FAULT:", fault)
    print("report in chromium: %d faults; the PDF and the screenshot are in %s" %
          (len(faults), work))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
