#include "platform/Images.h"

void Images::Init() {
    auto& self = Instance();
    self.Call("init", {self.Bridge().GetConfig().GameName()});
}
