#pragma once
// Convenience header: the layout values other subsystems read, with the few values of other
// subsystems that go with them (the font zoom of the drawing, the screen's twips per pixel).
#include "app/app_services.h"
#include "layout/layout_params.h"
#include "layout/line_tables.h"
#include "render/render_services.h"
