#!/usr/bin/python3
"""Prints what an Excel 2.x workbook holds, one fact a line, tab-separated,
rows and columns counted from 1:
  bof   <first eight bytes in hex>
  font  <index> <name> <points> <bold 0/1>
  width <column> <characters>
  cell  <row> <column> <kind> <value> <font name> <points> <bold> <borders LRTB>
Kinds: number, text, date (value dd/mm/yyyy), bool, blank."""
import sys
import xlrd

path = sys.argv[1]
with open(path, "rb") as f:
    print("bof\t" + f.read(8).hex(" "))
book = xlrd.open_workbook(path, formatting_info=True)
sheet = book.sheet_by_index(0)
for i, font in enumerate(book.font_list):
    print("font\t%d\t%s\t%g\t%d" % (i, font.name, font.height / 20, font.bold))
for col in sorted(sheet.colinfo_map):
    print("width\t%d\t%g" % (col + 1, sheet.colinfo_map[col].width / 256))
kinds = {xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_EMPTY: "empty"}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        b = xf.border
        borders = "".join("1" if s else "0" for s in (b.left_line_style, b.right_line_style,
                                                      b.top_line_style, b.bottom_line_style))
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            y, m, d = xlrd.xldate_as_tuple(value, book.datemode)[:3]
            value = "%02d/%02d/%04d" % (d, m, y)
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            value = repr(value)
        elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
            value = "true" if value else "false"
        print("cell\t%d\t%d\t%s\t%s\t%s\t%g\t%d\t%s" % (r + 1, c + 1, kinds[cell.ctype], value,
                                                        font.name, font.height / 20, font.bold, borders))
