#include "floe/app/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include "floe/app/AppLoop.h"
#include "floe/base/Log.h"

namespace floe {
namespace {
Application* g_instance = nullptr;
GLContextAttrs g_attrs;
}  // namespace

Application* Application::getInstance() { return g_instance; }

Application::Application() {
  if (g_instance) {
    log("Application: one is already registered; this one will not run");
    return;
  }
  g_instance = this;
}

Application::~Application() {
  if (g_instance == this) g_instance = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
const GLContextAttrs& Application::getGLContextAttrs() { return g_attrs; }

void Application::setWindowTitle(const std::string& title) {
  title_ = title;
  if (g_instance == this) AppLoop::applyWindowTitle(title_);
}

void Application::setDesignSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    log("Application: design size %d x %d is not usable; keeping %d x %d", width, height,
        designWidth_, designHeight_);
    return;
  }
  designWidth_ = width;
  designHeight_ = height;
}

bool Application::isWebAddress(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
  const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
  if (!http && !https) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool Application::openURL(const std::string& url) {
  if (!isWebAddress(url)) {
    log("openURL: refused \"%s\" (only http and https addresses open)", url.c_str());
    return false;
  }
  if (options_.headless) {
    log("openURL: %s (a headless run opens no browser)", url.c_str());
    return false;
  }
  // Twice forked, so the browser launcher is nobody's zombie; exec'd directly, so the address
  // is one argument and never reaches a shell.
  pid_t child = fork();
  if (child < 0) {
    log("openURL: cannot start the browser launcher");
    return false;
  }
  if (child == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace floe
