#pragma once
// Owner-only access on Windows, what the modes 0600 and 0700 mean elsewhere.

#include <windows.h>

#include <memory>
#include <vector>

#include "base/error.h"

namespace otx::platform {

// Access for the current user alone, not inherited from the folder: what mode
// bits without group and other access (0600, 0700) mean on POSIX systems.
// Folders pass it on to what is created in them. Not movable: the attributes
// point into it.
struct OwnerOnly {
  std::vector<BYTE> user;  // TOKEN_USER
  std::vector<BYTE> acl;
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{};
};

// The security attributes that give the current user, and nobody else, every
// access, not inherited from the folder and passed on to what a folder holds.
Result<std::unique_ptr<OwnerOnly>> ownerOnly();

}  // namespace otx::platform
