// The enemy line-up: replacing the stage's enemy-set instance and finding its members.
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/scene_refs.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "progress/saved_keys.h"

namespace game {

void GameScript::changeEnemy(const std::string& newEnemyName) {
  destroyOldEnemyObject();
  enemyName = newEnemyName;
  loadNewEnemy(newEnemyName);
  newEnemySetup();
}

void GameScript::destroyOldEnemyObject() {
  auto& scene = gameObject().scene();
  platform::GameObject* old = scene.find(enemyName + "(Clone)");
  if (!old) {
    engine().log("no enemy set " + enemyName + "(Clone) to replace");
    return;
  }
  // Hidden first: the look-ups of the new set's enemies in this same frame must not find the
  // old ones, which stay in the scene until the end of the frame.
  old->setActive(false);
  scene.destroy(old);
}

void GameScript::loadNewEnemy(const std::string& newEnemyName) {
  enemyName = newEnemyName;
  gameObject().scene().instantiate(enemyName);
  progress::SavedProgress saved(engine().store());
  saved.writeString(progress::keys::kEnemyName, enemyName);
  saved.save();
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
