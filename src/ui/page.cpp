/*
 * Lays a Page out into the terminal's rows as header (title lines, an underscore rule, one blank
 * line), wrapped body and footer, with blank lines filling the space before the footer. With a
 * known height, rows go first to the footer, then to the header, then to the body, and each part
 * is cut from the bottom. Every line is then truncated to the width.
 */
#include "ui/page.h"

#include <algorithm>
#include <vector>

#include "ui/text.h"
#include "ui/theme.h"

namespace otx::ui {
namespace {

using Lines = std::vector<std::string>;

Lines linesOf(std::string_view text) {
  Lines out;
  for (auto line : splitLines(text)) out.emplace_back(line);
  return out;
}

void keepFirst(Lines& lines, int n) {
  if (static_cast<int>(lines.size()) > n) lines.resize(static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

std::string Page::render(int width, int height) const {
  Lines header;
  if (!title.empty()) {
    header = linesOf(title);
    // With no known width, the rule matches the widest title line.
    header.push_back(theme().rule.render(repeat("_", width > 0 ? width : blockWidth(title))));
    header.emplace_back();
  }
  Lines content = linesOf(width > 0 ? wrap(body, width) : body);
  Lines foot = footer.empty() ? Lines{} : linesOf(footer);

  int gap = 0;
  if (height > 0) {
    keepFirst(foot, height);
    keepFirst(header, height - static_cast<int>(foot.size()));
    const int room = height - static_cast<int>(header.size() + foot.size());
    keepFirst(content, room);
    // Never negative: the footer and header are cut so that room is at least 0, and the content is
    // cut to room.
    gap = room - static_cast<int>(content.size());
  }

  Lines all = std::move(header);
  all.insert(all.end(), content.begin(), content.end());
  all.resize(all.size() + static_cast<std::size_t>(gap));
  all.insert(all.end(), foot.begin(), foot.end());

  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i > 0) out += '\n';
    out += width > 0 ? truncate(all[i], width) : all[i];
  }
  return out;
}

}  // namespace otx::ui
