/*
 * Defines the one shared settings object, starting from its declared defaults.
 */
#include "startup/StartupState.h"

StartupState g_startup;
