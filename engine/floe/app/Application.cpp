/*
 * Keeps one process-wide pointer to the first Application constructed, while GL context attributes
 * live beside it and need no instance. A title is stored in its own object but reaches AppLoop
 * only from the registered one.
 */
#include "floe/app/Application.h"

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
  // Destroying an unregistered instance leaves the registered one in place.
  if (g_instance == this) g_instance = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
const GLContextAttrs& Application::getGLContextAttrs() { return g_attrs; }

void Application::setWindowTitle(const std::string& title) {
  title_ = title;
  if (g_instance == this) AppLoop::applyWindowTitle(title_);
}

}  // namespace floe
