/*
 * Checks on Windows that files and folders created with private modes (0600, 0700) through the
 * platform helpers have exactly one access entry, for the current user, and do not inherit from
 * their folder. A 0644 file must still inherit. accessOf reads a path's DACL and compares its
 * single entry's SID with the one ownerOnly reports.
 */
#include <windows.h>
// windows.h first: aclapi.h needs its types.
#include <aclapi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/filesystem.h"
#include "platform/owner_only_windows.h"

namespace otx::platform {
namespace {

// The defaults describe failure (inheriting, no entry count, not ours), so a path whose security
// cannot be read fails every expectation.
struct Access {
  bool inheritsFromFolder = true;
  int entries = -1;
  bool onlyUs = false;
};

// The access list of `path`: whether it takes entries from its folder, how
// many it has, and whether the only one is the current user's.
Access accessOf(const std::filesystem::path& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  Access a;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return a;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  a.inheritsFromFolder = (control & SE_DACL_PROTECTED) == 0;
  // A null DACL counts as zero entries.
  a.entries = dacl ? static_cast<int>(dacl->AceCount) : 0;
  auto us = ownerOnly();
  void* ace = nullptr;
  if (us && a.entries == 1 && ::GetAce(dacl, 0, &ace)) {
    PSID mine = reinterpret_cast<TOKEN_USER*>((*us)->user.data())->User.Sid;
    // The entry is read as an ACCESS_ALLOWED_ACE, whose SID begins at SidStart.
    a.onlyUs = ::EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, mine) != 0;
  }
  ::LocalFree(descriptor);
  return a;
}

TEST(OwnerOnlyOnWindows, PrivateModesGiveTheCurrentUserAloneAccess) {
  // The folder name carries the process id so concurrent runs use separate folders. Removing it
  // first clears leftovers from an earlier run.
  const auto dir = std::filesystem::temp_directory_path() / ("otx-acl-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto at = [&dir](const char* name) { return (dir / name).string(); };

  ASSERT_TRUE(createNewFile(at("private"), 0600));
  ASSERT_TRUE(createNewFile(at("shared"), 0644));
  ASSERT_TRUE(makePrivateDirectory(at("data"), 0700));
  ASSERT_TRUE(writeFileAtomically(at("record.json"), "{}", 0600, WriteRule::kReplace));

  for (const char* name : {"private", "data", "record.json"}) {
    SCOPED_TRACE(name);
    const Access a = accessOf(dir / name);
    EXPECT_FALSE(a.inheritsFromFolder);
    EXPECT_EQ(a.entries, 1);
    EXPECT_TRUE(a.onlyUs);
  }
  EXPECT_TRUE(accessOf(dir / "shared").inheritsFromFolder);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace otx::platform
