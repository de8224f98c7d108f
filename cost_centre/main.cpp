/*
 * Starts the application; the first command-line argument, if any, is the user.
 */
#include "cost_centre/inicio.h"
#include "platform/kit/application.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return kolvane::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
