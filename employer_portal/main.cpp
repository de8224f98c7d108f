#include "employer_portal/brisendal.h"
#include "platform/kit/application.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return brisendal::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
