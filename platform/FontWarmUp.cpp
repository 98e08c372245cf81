#include "FontWarmUp.h"

#include <fontconfig/fontconfig.h>

// The configuration is fontconfig's process-wide current one, which Qt then finds ready.
FontWarmUp::FontWarmUp() : WarmUpThread([] { FcInit(); }) {}
