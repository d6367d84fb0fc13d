// Publisher check on Windows: WinVerifyTrust validates the package's embedded
// Authenticode signature and its chain; the signer certificate's name must
// then equal the expected signer. Links with wintrust and crypt32.

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>
#include <vector>

#include "platform/signature.h"

namespace otx::platform {
namespace {

// Converts UTF-8 to UTF-16 in two passes: the first call only measures the length n, the second
// fills a string of exactly n characters. Empty input returns at once without calling the API.
std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Mirrors widen in the other direction: it measures first, then fills a UTF-8 string of exactly
// that size.
std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// Asks the platform to validate the file's embedded Authenticode signature and its certificate
// chain, checking revocation for every certificate in the chain and never showing any UI.
Status verifyTrust(const std::wstring& file) {
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof(fileInfo);
  fileInfo.pcwszFilePath = file.c_str();
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  // INVALID_HANDLE_VALUE as the window means no interactive window. The VERIFY call keeps state
  // that the CLOSE call below releases; it runs before the status is checked, so it is released on
  // failure too.
  LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (status != ERROR_SUCCESS) {
    return fail("signature check failed: WinVerifyTrust status " + std::to_string(status));
  }
  return {};
}

// Gets the display name of the package's first signer. It reads the embedded PKCS#7 message and
// its certificate store, takes signer 0's issuer and serial number, and finds the matching
// certificate in that store.
Result<std::string> signerName(const std::wstring& file) {
  HCERTSTORE store = nullptr;
  HCRYPTMSG msg = nullptr;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, file.c_str(),
                        CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED, CERT_QUERY_FORMAT_FLAG_BINARY, 0,
                        nullptr, nullptr, nullptr, &store, &msg, nullptr)) {
    return fail("cannot read the package's signature");
  }
  std::string name;
  DWORD size = 0;
  // The first call only reports the size of the signer info; the second fills a buffer of that
  // size.
  if (CryptMsgGetParam(msg, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size)) {
    std::vector<BYTE> buf(size);
    if (CryptMsgGetParam(msg, CMSG_SIGNER_INFO_PARAM, 0, buf.data(), &size)) {
      auto* info = reinterpret_cast<CMSG_SIGNER_INFO*>(buf.data());
      CERT_INFO certInfo{};
      certInfo.Issuer = info->Issuer;
      certInfo.SerialNumber = info->SerialNumber;
      PCCERT_CONTEXT cert = CertFindCertificateInStore(
          store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_SUBJECT_CERT, &certInfo, nullptr);
      if (cert) {
        // The count n includes the terminating null, which is popped below so it does not end up
        // inside the compared name.
        DWORD n = CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
        std::wstring wide(n, L'\0');
        CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, wide.data(), n);
        if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
        name = narrow(wide);
        CertFreeCertificateContext(cert);
      }
    }
  }
  // Reached on every path once CryptQueryObject has succeeded, so the message and store are always
  // released; a failed step along the way leaves name empty.
  CryptMsgClose(msg);
  CertCloseStore(store, 0);
  if (name.empty()) return fail("cannot read the package's signer");
  return name;
}

}  // namespace

// Checks in this order: a signer is configured, the signature and chain are trusted, and then the
// signer's name equals check.signer byte for byte in UTF-8.
Status verifyPublisher(const std::string& package, const std::string& /*signature*/,
                       const PublisherCheck& check) {
  if (check.signer.empty()) return fail("no expected signer configured for the publisher check");
  const std::wstring file = widen(package);
  if (auto trusted = verifyTrust(file); !trusted) return trusted;
  auto name = signerName(file);
  if (!name) return std::unexpected(name.error());
  if (*name != check.signer) {
    return fail("signature check failed: signed by \"" + *name + "\", expected \"" + check.signer + "\"");
  }
  return {};
}

}  // namespace otx::platform
