#pragma once
// Registered messages to one given program of this user, where a broadcast
// reaches every program of the runtime folder: a program that runs alone
// publishes its address (in a file only it writes), and another program
// posts to exactly that one, whatever runtime folder either was started
// with. Sending needs no message loop and no display.

#include "platform/ui/api/winuser.h"

#include <string>

namespace vxw {

// Where this program's registered messages can be posted from another
// program: the path of its listening socket. Empty before the message loop
// was set up, or when no private runtime folder could be had.
std::string MessageAddress();

// Posts a registered message to the program listening at `address`; waits
// up to about two seconds while that program's queue is full. False when
// nobody listens there or it cannot be reached; `error` then says why.
// Any thread.
bool PostRegisteredMessageTo(const std::string& address, UINT msg, WPARAM wParam, LPARAM lParam, std::string& error);

}  // namespace vxw
