/*
 * Supplies plain integer constants for opening record sets, running commands and reading state;
 * the enums are unscoped, so their values pass into LONG parameters such as the Options of
 * Connection::Execute without a cast.
 */
#pragma once
// The option values of connections and record sets, with the numbers the
// callers' code and stored settings use.

enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3,
};

enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4,
};

// For a query, Connection::Execute compares the low byte of its Options with adCmdTable; other
// values run it as text.
enum CommandTypeEnum {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdTableDirect = 512,
};

enum ExecuteOptionEnum {
  adExecuteNoRecords = 128,
};

enum CursorLocationEnum {
  adUseNone = 1,
  adUseServer = 2,
  adUseClient = 3,
};

enum ConnectModeEnum {
  adModeUnknown = 0,
  adModeRead = 1,
  adModeWrite = 2,
  adModeReadWrite = 3,
};

enum ConnectOptionEnum {
  adConnectUnspecified = -1,
};

enum ObjectStateEnum {
  adStateClosed = 0,
  adStateOpen = 1,
};

enum SearchDirectionEnum {
  adSearchForward = 1,
  adSearchBackward = -1,
};

enum BookmarkEnum {
  adBookmarkCurrent = 0,
  adBookmarkFirst = 1,
  adBookmarkLast = 2,
};

enum AffectEnum {
  adAffectCurrent = 1,
  adAffectGroup = 2,
  adAffectAll = 3,
};

enum CursorOptionEnum {
  adHoldRecords = 0x100,
  adMovePrevious = 0x200,
  adBookmark = 0x2000,
  adApproxPosition = 0x4000,
  adUpdateBatch = 0x10000,
  adResync = 0x20000,
  adNotify = 0x40000,
  adFind = 0x80000,
  adSeek = 0x400000,
  adIndex = 0x800000,
  // Adding, deleting and updating share bit 0x1000000, so compare the whole value: a non-zero AND
  // with adAddNew also matches adDelete.
  adAddNew = 0x1000400,
  adDelete = 0x1000800,
  adUpdate = 0x1008000,
};
