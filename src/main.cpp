/*
 * Program entry: RunApplication gets the command line and its result becomes the exit status.
 */
#include "app/application.h"

int main(int argc, char** argv) { return notarion::RunApplication(argc, argv); }
