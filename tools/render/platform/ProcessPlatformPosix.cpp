/*
 * Standard streams on POSIX already pass bytes unchanged, so only the two signal lists hold
 * anything.
 */
#include "ProcessPlatform.h"

#include <csignal>

void ProcessPlatform::makeStandardStreamsBinary() {}

std::vector<int> ProcessPlatform::stoppingSignals()
{
    return { SIGINT, SIGTERM, SIGHUP };
}

std::vector<int> ProcessPlatform::signalsToIgnore()
{
    return { SIGXFSZ, SIGPIPE };
}
