#pragma once
// The user's private folder for what the programs of one user share while
// they run: the lock files of named kernel objects and the sockets that carry
// broadcast messages. One folder for both, so a program started with a folder
// of its own (VX_RUNTIME_DIR, as tests and the demo do) is a world of its own:
// its single-instance lock and its broadcasts meet only the programs that
// share that folder.

#include <string>

namespace vxk {

// VX_RUNTIME_DIR when set, else $XDG_RUNTIME_DIR/vxkst, else
// $TMPDIR/vxkst-<uid> (/tmp/vxkst-<uid> without an absolute TMPDIR).
// Created with mode 0700 when missing. A folder that is not safely the
// user's own (a link, another owner, open to others) is refused: then the
// folder ".runtime" in the program's data folder stands in for it (made
// 0700), so another user who made the shared name first cannot keep the
// program from running. Empty when neither can be had.
std::string RuntimeFolder();

// Why the last RuntimeFolder() refused the folder it was given, naming the
// folder, its owner and its mode and the folder used instead; empty when
// it used the folder it was given. Any thread.
std::string RuntimeFolderRefusal();

}  // namespace vxk
