#pragma once
// Renderers turn views into output. The program hands every new view to its
// renderer; the renderer decides what to write. The terminal renderer writes
// only the lines that changed; the null renderer writes nothing and serves
// headless runs.

#include <functional>
#include <string>
#include <string_view>

namespace otx::tea {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Called once before the first frame.
  virtual void start() {}
  // Draws `view` (lines separated by "\n", with ANSI styling).
  virtual void render(const std::string& view) = 0;
  // The terminal's new size in cells; 0 or less is unknown.
  virtual void resize(int width, int height) = 0;
  // Forgets what is on screen: the next frame is drawn whole on a cleared screen.
  virtual void clear() = 0;
  // Called on the way out (also before a suspension); leaves the cursor below
  // the last frame in inline mode.
  virtual void stop() {}
  // Called after a resume: the next frame is drawn whole.
  virtual void repaint() = 0;
};

// Draws nothing; remembers the last view for whoever asks.
class NullRenderer final : public Renderer {
 public:
  void render(const std::string& view) override { last_ = view; }
  void resize(int, int) override {}
  void clear() override {}
  void repaint() override {}
  const std::string& lastView() const { return last_; }

 private:
  std::string last_;
};

// Where the terminal renderer writes its bytes.
using OutputSink = std::function<void(std::string_view)>;

}  // namespace otx::tea
