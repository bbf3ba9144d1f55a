#pragma once
// The language flag and the global texts, for the subsystems that only need those.
#include "texts/global_texts.h"
#include "texts/language.h"
