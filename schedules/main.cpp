#include "platform/kit/application.h"
#include "schedules/horarios.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return schedules::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
