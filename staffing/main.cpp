/*
 * Starts the kit application and passes the first command-line argument, or nil without one, to
 * MAIN as the user.
 */
#include "platform/kit/application.h"
#include "staffing/plantillas.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return staffing::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
