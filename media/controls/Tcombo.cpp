/*
 * Routes the combo box's reflected close-up notification to its empty handler.
 */
#include "media/controls/Tcombo.h"

BEGIN_MESSAGE_MAP(CTcombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseup)
END_MESSAGE_MAP()
