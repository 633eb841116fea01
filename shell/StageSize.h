#pragma once
// The stage of a menu page that has no background picture: the background
// normally gives the stage its size, and without it a page would keep the
// 640x480 start size and could leave its buttons (the exit button among
// them) outside the window, where no learner can reach them.

#include "platform/base/Geometry.h"

class CMMenu;

// `stage` grown to hold every button's picture and hit area of the page.
CSize StageHoldingButtons(const CMMenu& menu, CSize stage);
