/*
 * Process entry point: passes the arguments to TblMnt_Run and returns its exit status.
 */
#include "app/shell/program.h"

int main(int argc, char** argv) { return TblMnt_Run(argc, argv); }
