#pragma once
// What column 0 of the camera list shows for a status code: its words, its
// picture and the tooltip that tells why. One table holds them all.
// Constant; any thread.

#include "platform/platform.h"

#include <vector>

// The code's text and picture; false for codes that change nothing there.
bool StatusLook(int code, UINT& text, int& image);
// The tooltip of a status text shown in column 0 (the camera without a
// schedule's too); 0 when the words say it all.
UINT StatusTip(UINT text);
// Every text column 0 can show (the camera without a schedule's too), so
// that the column can be made wide enough for each.
std::vector<UINT> StatusTexts();
