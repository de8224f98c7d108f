#!/usr/bin/python3
"""Prints the cells of an .xlsx workbook's first sheet, one a line,
tab-separated, rows and columns counted from 1:
  cell <row> <column> <kind> <value> <font name> <points> <bold 0/1>
Kinds: number, text, date (value dd/mm/yyyy), bool."""
import datetime
import sys
import openpyxl

sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        value = cell.value
        if isinstance(value, bool):
            kind, value = "bool", "true" if value else "false"
        elif isinstance(value, datetime.datetime):
            kind, value = "date", value.strftime("%d/%m/%Y")
        elif isinstance(value, (int, float)):
            kind, value = "number", repr(float(value))
        else:
            kind = "text"
        print("cell\t%d\t%d\t%s\t%s\t%s\t%g\t%d" % (cell.row, cell.column, kind, value,
                                                    cell.font.name, cell.font.sz or 0, bool(cell.font.b)))
