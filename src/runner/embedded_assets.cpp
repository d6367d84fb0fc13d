/*
 * Exposes data that the build's generated assembler file places inside the program. Each item is a
 * view over the range between its begin and end symbols, so nothing is copied.
 */
#include "runner/embedded_assets.h"

// Defined by the generated assembler file of assets/CMakeLists.txt.
extern "C" {
// In each pair the end symbol is taken as one past the last byte, so the range's length is the
// item's size.
extern const std::byte otx_asset_project_zip_begin[];
extern const std::byte otx_asset_project_zip_end[];
extern const char otx_asset_manifest_json_begin[];
extern const char otx_asset_manifest_json_end[];
extern const char otx_asset_versions_json_begin[];
extern const char otx_asset_versions_json_end[];
extern const char otx_asset_project_version_begin[];
extern const char otx_asset_project_version_end[];
}

namespace otx::runner {

std::span<const std::byte> projectArchive() {
  return {otx_asset_project_zip_begin, otx_asset_project_zip_end};
}

std::string_view manifestJson() {
  return {otx_asset_manifest_json_begin, otx_asset_manifest_json_end};
}

std::string_view versionsJson() {
  return {otx_asset_versions_json_begin, otx_asset_versions_json_end};
}

std::string_view projectVersion() {
  return {otx_asset_project_version_begin, otx_asset_project_version_end};
}

}  // namespace otx::runner
