// Type declarations of window.external as Vexlo offers it to the service's pages,
// and of the three globals the start page declares for the host.
//
// Use: copy next to your scripts and reference it, for instance with
//   /// <reference path="vexlo.d.ts" />
// or import the types: import type { VexloExternal } from "./vexlo";
//
// The guide for page authors is docs/page-authors-guide.md.

/** The 25 verbs of {@link VexloExternal.QxForm}. */
export type QxFormVerb =
  | "move"
  | "refresh"
  | "quit"
  | "focus"
  | "max"
  | "normal"
  | "small"
  | "min"
  | "pin"
  | "unpin"
  | "hook"
  | "unhook"
  | "run"
  | "unrun"
  | "isrun"
  | "resize"
  | "unresize"
  | "default"
  | "cpu"
  | "CtrlC"
  | "version"
  | "clear"
  | "notify"
  | "mark"
  | "del";

/** The QxForm verbs that answer a boolean. */
export type QxFormBooleanVerb = "run" | "unrun" | "isrun" | "default";

/** The QxForm verbs that answer nothing (undefined). */
export type QxFormActionVerb = Exclude<QxFormVerb, QxFormBooleanVerb | "cpu" | "version">;

/** The five keys of {@link VexloExternal.QxSet}. */
export type QxSetKey = "target" | "mode" | "field" | "bounds" | "hotKey";

/** The insert modes, the values of QxSet "mode". */
export type QxInsertMode = "single" | "line" | "point";

/**
 * Where a file name is placed, the `dir` argument of the file methods:
 * - `-2`: the program's folder;
 * - `-1`: the per-user data folder (created when missing);
 * - any other integer: the shell folder of that CSIDL number (5 documents, 16 desktop, 40 home...);
 * - a string: a plain prefix, joined to the name without a separator (`"/tmp/"` + `"a.txt"`).
 *
 * A name that is already absolute is used as it is. Any other kind of value (a fraction,
 * a boolean, null, undefined) leaves the name unchanged. Note that `"5"` is a prefix, not a number.
 */
export type VexloDir = number | string;

/**
 * The answer of {@link VexloExternal.QxExportExcel}:
 * 1 every step succeeded; 0 copying the template failed; -1 the spreadsheet program could
 * not be started; -2 opening, filling or saving the workbook failed (nothing is left open);
 * -3 the print preview failed; -4 printing failed (both leave the workbook shown).
 */
export type QxExportExcelResult = 1 | 0 | -1 | -2 | -3 | -4;

/**
 * `window.external` in the pages of the service.
 *
 * - Exists only in documents of the service's own origin: the top frame and frames of the
 *   same origin; never in documents of other origins or in about:blank pop-ups.
 * - Every call is synchronous: the host does the work (a drag, a dialog, a download) and
 *   the script continues with the answer.
 * - Method names are matched without regard to case (`window.external.qxform("VERSION")`
 *   works too); these declarations use the canonical spelling.
 * - Every parameter is required: a call with a wrong number of arguments throws and runs
 *   nothing. Pass `""` or `undefined` explicitly where a value is not needed.
 * - A call that fails throws an `Error` whose `message` says why; the file, dialog, download
 *   and shell methods instead answer their failure value (false, "" or -1).
 */
export interface VexloExternal {
  /**
   * Runs one window verb (matched without regard to case; an unknown verb does nothing and
   * answers undefined). Answers a boolean for run, unrun, isrun and default, a string for
   * cpu, the number 2013.23 for version, and undefined for all others. Throws when the verb fails.
   */
  QxForm(func: QxFormBooleanVerb): boolean;
  /** "cpu": the machine identifier. Throws when it cannot be read. */
  QxForm(func: "cpu"): string;
  /** "version": the host's version number, 2013.23. */
  QxForm(func: "version"): number;
  /** A verb that acts on the window and answers undefined. "move" returns when the drag ends. */
  QxForm(func: QxFormActionVerb): undefined;
  /** Any spelling of a verb (matched without regard to case); an unknown verb answers undefined. */
  QxForm(func: string): undefined | boolean | string | number;

  /**
   * Reads a setting: with `""` (or undefined) target, mode and field answer their stored text
   * ("" when none) and bounds answers "left,top,width,height". Throws for a null param.
   */
  QxSet(func: Exclude<QxSetKey, "hotKey">, param: "" | undefined): string;
  /**
   * Writes a setting: target "kind,name,extra", mode {@link QxInsertMode}, field any text,
   * bounds "left,top,width,height" (answers true, not stored). Answers false when the setting
   * could not be stored; throws for malformed bounds, a one-field target, or a number or boolean.
   */
  QxSet(func: Exclude<QxSetKey, "hotKey">, param: string): string | boolean;
  /**
   * Stores and registers both hotkeys, "mods,key,mods,key" (show/hide, then insert), for
   * example "1,81,1,49" for Alt+Q and Alt+1. Answers false when they were not registered.
   * An empty text is stored too (the built-in hotkeys apply at the next start).
   */
  QxSet(func: "hotKey", param: string | number): boolean;
  /** Any spelling of a key (matched without regard to case); an unknown key answers undefined. */
  QxSet(func: string, param: string | number | boolean | undefined): undefined | string | boolean;

  /**
   * Pastes text into the target application (chosen with QxSet "target", pasted as set by
   * QxSet "mode"). Answers false when no target window was found, else true.
   */
  QxInsert(text: string): boolean;

  /**
   * Reads a value of the protected settings store: with `""` or undefined, answers its text,
   * or "" when it is missing or was changed outside Vexlo.
   */
  QxReg(name: string, value: "" | undefined): string;
  /**
   * Writes a value of the protected settings store: answers true when stored, false when not
   * (a value that is "" reads instead). Throws for a number, boolean, null or object.
   */
  QxReg(name: string, value: string): string | boolean;

  /**
   * Writes a data file (scrambled) in the per-user data folder, replacing it.
   * Answers true when written, false on any failure (a missing sub-folder is not created).
   */
  QxWriteFile(fileName: string, text: string): boolean;

  /**
   * Reads a data file written by QxWriteFile from the per-user data folder.
   * Answers its text, or "" when the file is missing, empty or unreadable.
   */
  QxReadFile(fileName: string): string;

  /**
   * Shows the system's open or save dialog (func "open" or "save", exact case). filter:
   * "Description|pattern|..." or ""; defaultExt: the extension for save, "1" for several files
   * in open. Answers the path (paths joined by ";", quoted when they hold a space, for open),
   * or "" when cancelled or on failure.
   */
  QxDialog(func: "open" | "save", filter: string, defaultExt: string, fileName: string, dir: VexloDir): string;
  /** Any other func shows nothing and answers undefined. */
  QxDialog(func: string, filter: string, defaultExt: string, fileName: string, dir: VexloDir): string | undefined;

  /**
   * Downloads a URL to a file, blocking until it is done. Answers true on success, false on
   * any failure (the target folder must exist).
   */
  QxDownload(url: string, fileName: string, dir: VexloDir): boolean;

  /**
   * Answers true when a file (not a folder) exists at the resolved path, else false.
   * Throws when the check itself fails.
   */
  QxFileExists(fileName: string, dir: VexloDir): boolean;

  /**
   * Fills and saves a workbook: copies the template sourceFile (data folder; "" for none) to
   * fileName, pastes text (rows by ";", cells by ","), position "N;R" (N data rows, R rows
   * above them), then func 0 closes, 1 shows, 2 shows a print preview, 3 prints.
   * Answers a {@link QxExportExcelResult}.
   */
  QxExportExcel(
    sourceFile: string,
    fileName: string,
    dir: VexloDir,
    text: string,
    position: string,
    func: number | string,
  ): QxExportExcelResult;

  /**
   * Opens or starts a file with the desktop (func a verb such as "open"; param "" for none).
   * Answers a number above 32 on success, the system's error code (32 or less) when refused,
   * or -1 on failure (showCmd null or not a number, for example; undefined counts as 0).
   */
  QxShellExe(func: string, fileName: string, param: string, dir: VexloDir, showCmd: number | string | undefined): number;
}

declare global {
  /**
   * The object behind `window.external`. The DOM's own declarations already type
   * `window.external` as `External`, so Vexlo's methods are added to that interface.
   */
  interface External extends VexloExternal {}

  interface Window {
    /** Vexlo's bridge to the host; see {@link VexloExternal}. */
    readonly external: External;
    /**
     * The window settings the host reads once, after the first page has loaded:
     * "normalWidth;normalHeight;minWidth;minHeight;minLeft;minTop;colour;border;radius;smallWidth;smallHeight",
     * for example "800;600;60;200;-80;150;clWhite;0;0;320;560". Declare it with `var`.
     */
    qx: string;
    /** Called by the host when the insert hotkey is pressed; typically calls external.QxInsert. */
    QxInsert?: () => void;
    /** Called by the host once when the window closes; its answer is ignored, it must not wait. */
    QxClose?: () => void;
  }
}

export {};
