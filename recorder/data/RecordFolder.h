#pragma once
// How a camera's record folder is kept in the database, so that the program
// folder can move: a folder inside the program folder is stored relative to
// it, as the "moviepath" setting may be, and resolved against the program
// folder of the run that loads it; a folder elsewhere is stored as it is.
// Folders are absolute texts that end with '/'; the program folder too.
//
// Threads: any; no state, no lock.

#include <string>

namespace record_folder {

// The text to store for `folder`: relative when it lies inside
// `programDir` ("movies/Camera-1/"; "./" for the program folder itself),
// else `folder` unchanged. Without a program folder nothing changes.
std::string Stored(const std::string& folder, const std::string& programDir);

// The absolute folder a stored text names: a relative text under
// `programDir`, an absolute one as it is.
std::string Resolved(const std::string& stored, const std::string& programDir);

// For an absolute folder that is gone together with its parent (an older
// row of a program folder that was moved since, a disk not mounted): the
// same folder under `programDir`, taken from the longest tail of at least
// two names whose parent exists there ("/old/place/movies/Camera-1/" gives
// programDir + "movies/Camera-1/" when programDir has "movies/"). Empty
// when no tail fits.
std::string MovedInto(const std::string& folder, const std::string& programDir);

// `folder` after the program folder moved from `startedDir` to `nowDir`
// while the program runs: the same place inside the new one when it lay
// inside the old one, else unchanged (also when nowDir is empty or the same).
std::string Followed(const std::string& folder, const std::string& startedDir, const std::string& nowDir);

// Whether a segment may go into `folder` now: it is there, or only its last
// name is missing (which the writer makes). Looks at the disk.
bool CanBeHad(const std::string& folder);

}  // namespace record_folder
