#pragma once
// Message boxes owned by the program's main window, captioned with the
// program's name (GUI thread).

#include "platform/ui/api/winuser.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// FALSE when no person can answer a message box: the program runs without a
// screen (the offscreen platform, as a service does). A box then returns at
// once, as if closed unanswered: Cancel when it has that button, else its
// default button. A program that would ask again and again (a Retry) checks
// this first and decides without asking. GUI thread.
BOOL AfxUserCanAnswer();
