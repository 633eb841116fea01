#pragma once
// A hook called before the file layer overwrites a file by a copy, moves or
// renames a file away, or deletes it, with the host path of that file. The
// database layer closes its pooled connections to the file there.

#include <functional>
#include <string>

void SetBeforeFileChangeHook(std::function<void(const std::string& hostPath)> hook);

// Calls the hook, if one is set.
void NotifyBeforeFileChange(const std::string& hostPath);
