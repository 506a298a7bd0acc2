#!/usr/bin/env python3
"""Reads and sets cells of a running LibreOffice Calc over UNO, for the insert tests.

calc_tool.py PIPE get RANGE          prints the range's rows, cells joined by tabs
calc_tool.py PIPE put CELL TEXT...   writes the texts down a column from CELL
calc_tool.py PIPE select CELL        moves the cell cursor of the shown sheet to CELL
calc_tool.py PIPE wait               waits (up to 60 s) until a spreadsheet is open
"""
import sys
import time

import uno


def spreadsheet(pipe, patience):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + patience
    while True:
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            components = desktop.getComponents().createEnumeration()
            while components.hasMoreElements():
                component = components.nextElement()
                if component.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
                    return component, context
        except Exception:
            pass
        if time.monotonic() > deadline:
            sys.exit("no spreadsheet")
        time.sleep(0.2)


def main():
    pipe, verb, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    document, context = spreadsheet(pipe, 60 if verb == "wait" else 10)
    sheet = document.getSheets().getByIndex(0)
    if verb == "get":
        for row in sheet.getCellRangeByName(args[0]).getDataArray():
            print("\t".join(str(int(c)) if isinstance(c, float) and c.is_integer() else str(c) for c in row))
    elif verb == "put":
        start = sheet.getCellRangeByName(args[0]).getCellAddress()
        for i, text in enumerate(args[1:]):
            sheet.getCellByPosition(start.Column, start.Row + i).setString(text)
    elif verb == "select":
        # Go to the cell without marking it: Tab keeps to a marked range.
        frame = document.getCurrentController().getFrame()
        target = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        target.Name, target.Value = "ToPoint", args[0]
        dispatcher = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", context)
        dispatcher.executeDispatch(frame, ".uno:GoToCell", "", 0, (target,))
    elif verb != "wait":
        sys.exit("unknown verb " + verb)


main()
