/*
 * Builds owner-only security attributes. It reads the current user's SID from the process token
 * and grants that SID full access in a one-entry ACL inherited by children. The ACL sits in a
 * protected security descriptor, all held in the heap-allocated OwnerOnly, whose attributes point
 * at its own descriptor.
 */
#include "platform/owner_only_windows.h"

#include <string>

namespace otx::platform {

Result<std::unique_ptr<OwnerOnly>> ownerOnly() {
  auto o = std::make_unique<OwnerOnly>();
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return fail(Error("owner-only access: error " + std::to_string(::GetLastError())));
  }
  // This size query is expected to fail; it only reports the buffer size that TOKEN_USER needs.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  o->user.resize(size);
  const bool gotUser = ::GetTokenInformation(token, TokenUser, o->user.data(), size, &size);
  ::CloseHandle(token);
  if (!gotUser) return fail(Error("owner-only access: error " + std::to_string(::GetLastError())));
  PSID sid = reinterpret_cast<TOKEN_USER*>(o->user.data())->User.Sid;
  // Sized as the ACL header plus one ACCESS_ALLOWED_ACE, minus that entry's SidStart DWORD (the
  // SID itself takes its place), plus the SID length.
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + ::GetLengthSid(sid);
  o->acl.resize(aclSize);
  auto* acl = reinterpret_cast<PACL>(o->acl.data());
  if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL, sid) ||
      !::InitializeSecurityDescriptor(&o->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&o->descriptor, TRUE, acl, FALSE) ||
      !::SetSecurityDescriptorControl(&o->descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return fail(Error("owner-only access: error " + std::to_string(::GetLastError())));
  }
  o->attributes = {sizeof(SECURITY_ATTRIBUTES), &o->descriptor, FALSE};
  return o;
}

}  // namespace otx::platform
