/*
 * Puts stdin and stdout in binary mode so that Windows text-mode newline and Ctrl-Z handling
 * cannot alter audio bytes; no signals are ignored.
 */
#include "ProcessPlatform.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

void ProcessPlatform::makeStandardStreamsBinary()
{
    _setmode (_fileno (stdin), _O_BINARY);
    _setmode (_fileno (stdout), _O_BINARY);
}

std::vector<int> ProcessPlatform::stoppingSignals()
{
    return { SIGINT, SIGTERM, SIGBREAK };
}

std::vector<int> ProcessPlatform::signalsToIgnore()
{
    return {};
}
