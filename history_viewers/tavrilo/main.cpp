#include "history_viewers/tincidencias.h"
#include "platform/kit/application.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return history_viewers::tavrilo::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
