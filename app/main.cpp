// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "Startup.h"

int main(int argc, char *argv[])
{
    return RunSegmira(argc, argv);
}
