// floe_demo: the demo application in a window, or headless with --headless / --script.
#include "DemoApp.h"
#include "floe/app/AppLoop.h"

int main(int argc, char** argv) {
  floe_demo::DemoApp app;
  return floe::runApplication(argc, argv);
}
