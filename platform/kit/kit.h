// The whole GUI kit in one include for program code.
#pragma once

#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/edits.h"
#include "platform/kit/explorerbar.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"
#include "platform/kit/ini.h"
#include "platform/kit/lists.h"
#include "platform/kit/menu.h"
#include "platform/kit/messages.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
