#pragma once
// Connections and record sets over SQLite: everything the program's
// database code calls.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Bstr.h"
#include "platform/ado/Command.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ComPtr.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Variant.h"
