// The enemy line-up: replacing the stage's enemy-set instance and finding its members.
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "progress/saved_keys.h"

namespace game {

void GameScript::changeEnemy(const std::string& newEnemyName) {
  // The effect of the current attempt belongs to the line-up that goes now.
  particle = nullptr;
  destroyOldEnemyObject();
  enemyName = newEnemyName;
  loadNewEnemy(newEnemyName);
  newEnemySetup();
}

void GameScript::destroyInstanceOf(const std::string& templateName) {
  auto& scene = gameObject().scene();
  platform::GameObject* old = scene.find(templateName + "(Clone)");
  if (!old) {
    engine().log("no instance " + templateName + "(Clone) to replace");
    return;
  }
  // Hidden first: look-ups by name in this same frame must find only the new instance, while
  // the old one stays in the scene until the end of the frame.
  old->setActive(false);
  scene.destroy(old);
}

void GameScript::instantiateAndStore(const std::string& templateName, const char* key) {
  gameObject().scene().instantiate(templateName);
  progress::SavedProgress saved(engine().store());
  saved.writeString(key, templateName);
  saved.save();
}

void GameScript::destroyOldEnemyObject() { destroyInstanceOf(enemyName); }

void GameScript::loadNewEnemy(const std::string& newEnemyName) {
  enemyName = newEnemyName;
  instantiateAndStore(enemyName, progress::keys::kEnemyName);
}

void GameScript::newEnemySetup() {
  findEnemies();
  for (std::size_t i = 0; i < EnemyModel.size(); ++i)
    EnemyModelScript[i] = EnemyModel[i] ? EnemyModel[i]->getComponent<enemyScript>() : nullptr;
  takeParticles();
  for (auto* p : particles)
    if (p) p->pause();
  for (auto* e : EnemyModel) hide(e);
  show(EnemyModelDemo);
}

}  // namespace game
