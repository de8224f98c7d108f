/*
 * Runs Vantrel's MAIN after application setup, passing the first argument or nil.
 */
#include "history_viewers/tvantrel.h"
#include "platform/kit/application.h"

int main(int argc, char** argv) {
  hr::kit::Application::Init(argc, argv);
  return history_viewers::vantrel::MAIN(argc > 1 ? hr::Value(argv[1]) : hr::Value());
}
