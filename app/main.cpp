/*
 * Passes the arguments to RunSegmira without a hook and returns its result.
 */
#include "Startup.h"

int main(int argc, char *argv[])
{
    return RunSegmira(argc, argv);
}
