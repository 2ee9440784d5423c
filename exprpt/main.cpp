// EXPRPT: the expert-analysis report program.
#include "exprpt/exprpt.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  platform_start();
  return finish_program(run_exprpt(argc, argv));
}
