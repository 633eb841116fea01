#pragma once
// The desktop's trash (the freedesktop.org trash of the user's data folder,
// or the trash folder at the top of another file system), as Linux file
// managers use it: what the program clears of the learner's goes there and
// can be put back, never deleted for good.

#include <string>
#include <vector>

// Moves the file or link at a host path to the trash. False with the reason
// (in UTF-8) when it could not go there; the file then stays where it is.
bool MoveToTrash(const std::string& hostPath, std::string* reason);

// The trash folders a folder at a host path could lie in: the user's trash,
// and the trash at the top of a file system (".Trash-<uid>", ".Trash/<uid>")
// at each folder above it. Folders that do not exist are listed too.
std::vector<std::string> TrashFolderPaths(const std::string& hostPath);
