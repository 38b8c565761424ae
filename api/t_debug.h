// TDebug: on-screen pages about one entity of the scene and its descendants, chosen with keypad
// keys, with debug meshes that mark the chosen mesh's bounds and surface; and counts of the
// entities in the world. Meant to be called once per frame; the text is drawn at once through
// TZorvik2D::Text, the debug meshes by the next render.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "api/wrapper.h"

namespace api {

class TCamera;
class TEntity;
class TMesh;
class TSurface;

class TDebug : public TObject {
 public:
  // The chosen descendant in the entity's 1-based pre-order numbering (0: the entity itself).
  static int32_t& cno();
  // The chosen surface of the chosen mesh, from 1; 0 when the chosen entity is no mesh.
  static int32_t& surf_no();
  // The page shown: 1 position, 2 surface, 3 brush, 4 and 5 camera.
  static int32_t& info();
  // 1 shows the debug meshes, 0 hides them.
  static int32_t& show_ents();
  static std::shared_ptr<TMesh>& bounding_sphere();
  static std::shared_ptr<TMesh>& debug_mesh();
  static std::shared_ptr<TSurface>& debug_surf();
  // Kept for applications; the debug drawing does not use it.
  static std::shared_ptr<TMesh>& marker();

  // Where the pages and markers are drawn: TZorvik2D::Text unless a recorder is set (an empty
  // function puts Text back).
  using TextFunction = std::function<void(int x, int y, const std::string& text)>;
  static void SetTextFunction(TextFunction text);

  TDebug() = default;

  // Takes this frame's keypad hits, updates the debug meshes and draws the marker, the title
  // line and the page of the chosen entity, which it returns (the null object for none).
  static std::shared_ptr<TEntity> DebugEntity(const std::shared_ptr<TEntity>& entity,
                                              const std::shared_ptr<TCamera>& camera);
  // The counts of the entities in entity_list by kind. 0.
  static int DebugWorld();

  // The steps of DebugEntity, each returning 0.
  static int UpdateBoundingSphere(const std::shared_ptr<TEntity>& entity);
  static int UpdateSurface(const std::shared_ptr<TEntity>& entity,
                           const std::shared_ptr<TSurface>& surface);
  static int UpdateMarker(const std::shared_ptr<TEntity>& entity,
                          const std::shared_ptr<TCamera>& camera);
  static int EntityInfo1(const std::shared_ptr<TEntity>& entity);
  static int EntityInfo2(const std::shared_ptr<TEntity>& entity,
                         const std::shared_ptr<TSurface>& surface);
  static int EntityInfo3(const std::shared_ptr<TEntity>& entity,
                         const std::shared_ptr<TSurface>& surface);
  static int EntityInfo4(const std::shared_ptr<TEntity>& entity,
                         const std::shared_ptr<TCamera>& camera);

  // Draws through the text function.
  static void Draw(int x, int y, const std::string& text);
};

}  // namespace api
