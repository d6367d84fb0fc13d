/*
 * Finds an embedded help page by exact name, after turning backslashes into slashes, and inflates
 * its gzip bytes into text; the one-argument asset looks over helpPages() and then resolves the
 * page's documentation links. Failures come back as texts fit to show in the page's place.
 */
#include "wizard/toolkit/asset.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "wizard/toolkit/help_links.h"

namespace otx::wizard {
namespace {

Result<std::string> gunzip(std::span<const unsigned char> data) {
  z_stream zs{};
  // 16 + window bits: a gzip wrapper, not a bare zlib stream.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return fail("cannot start decompressing");
  zs.next_in = const_cast<unsigned char*>(data.data());  // zlib's API is not const-correct
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<unsigned char, 4096> chunk{};
  int rc = Z_OK;
  // Inflates through a 4 KiB buffer, appending whatever each round produced; the loop stops at the
  // end of the stream, on an error, or when the input runs out.
  while (rc == Z_OK) {
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - zs.avail_out);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the stream did
  }
  inflateEnd(&zs);
  // Any ending other than Z_STREAM_END fails: Z_DATA_ERROR as corrupt data, everything else,
  // including input that stopped early, as truncated.
  if (rc != Z_STREAM_END) return fail(rc == Z_DATA_ERROR ? "corrupt data" : "truncated data");
  return out;
}

}  // namespace

Result<std::string> asset(std::string_view name) {
  auto page = asset(name, helpPages());
  if (!page) return page;
  return resolveHelpLinks(*page);
}

Result<std::string> asset(std::string_view name, std::span<const EmbeddedPage> pages) {
  std::string key(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  const auto it = std::find_if(pages.begin(), pages.end(), [&](const EmbeddedPage& p) { return p.name == key; });
  if (it == pages.end()) return fail("There is no help page named \"" + std::string(name) + "\".");
  auto text = gunzip(it->gzip);
  if (!text) return failWrap("The help page \"" + key + "\" cannot be read", text.error());
  return text;
}

}  // namespace otx::wizard
