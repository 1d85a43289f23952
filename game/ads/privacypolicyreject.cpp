/*
 * Shows a panel on request by activating the object in gdprpolicy. Nothing here hides it again,
 * and repeated calls leave it active.
 */
#include "game/ads/privacypolicyreject.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameObject.h"

namespace game {

void privacypolicyreject::showgdprrejectoption() {
    gdprpolicy->set_active(true);
}

void privacypolicyreject::describe(engine::ClassBuilder<privacypolicyreject>& c) {
    c.field("gdprpolicy", &privacypolicyreject::gdprpolicy)
        .operation("showgdprrejectoption", &privacypolicyreject::showgdprrejectoption);
}

} // namespace game
