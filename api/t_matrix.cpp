/*
 * Wraps engine matrices and registers the wrappers in the class matrix map by matrix address.
 * Wrappers of matrices inside entities come from GetOrMake with a holder. Copy and Inverse make
 * matrices that the new wrapper owns, and those matrices die with it.
 */
#include "api/t_matrix.h"

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "engine/core/matrix.h"

namespace api {

TMatrix::TMatrix() = default;

TMatrix::~TMatrix() {
  // Wrappers made for the address of a matrix this one owns must not outlive it.
  if (owned_) Classes().matrix_map.KillAt(owned_.get());
}

std::shared_ptr<TMatrix> TMatrix::GetObject(const Matrix* m) {
  return LookUp<TMatrix>(Classes().matrix_map, m);
}

int TMatrix::FreeObject(const Matrix* m) {
  Classes().matrix_map.Forget(m);
  return 0;
}

std::shared_ptr<TMatrix> TMatrix::CreateObject(Matrix* m) {
  if (!m) return nullptr;
  auto made = MakeWrapper<TMatrix>(&Classes().matrix_map, m, nullptr);
  made->InitFields();
  return made;
}

std::shared_ptr<TMatrix> TMatrix::GetOrMake(Matrix* m, Entity* holder) {
  if (!m) return nullptr;
  bool made = false;
  auto wrapper = GetOrMakeWrapper<TMatrix>(Classes().matrix_map, m, holder, made);
  // Only a new wrapper binds its grid, since a registered one is already bound.
  if (made) wrapper->InitFields();
  return wrapper;
}

void TMatrix::InitFields() { grid.Bind(fields_Matrix_Float(instance, 1)); }

std::shared_ptr<TMatrix> TMatrix::Copy() {
  std::unique_ptr<Matrix> copy(glue_TMatrix_Copy(Receiver()));
  std::shared_ptr<TMatrix> made = CreateObject(copy.get());
  // When the copy is null, no wrapper is made and the unique_ptr frees nothing; otherwise the
  // wrapper takes ownership of the copy.
  if (made) made->owned_ = std::move(copy);
  return made;
}

std::shared_ptr<TMatrix> TMatrix::GetInverse(const std::shared_ptr<TMatrix>& other) {
  glue_TMatrix_GetInverse(Receiver(), GetInstance(other));
  return GetObject(Receiver());
}

std::shared_ptr<TMatrix> TMatrix::Inverse() {
  const std::span<float, 16> g = grid();
  auto r = std::make_shared<TMatrix>();
  r->owned_ = std::make_unique<Matrix>();
  float* out = &r->owned_->grid[0][0];
  // Transposes the 3x3 axis block, which inverts it only when the axes are orthonormal.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) out[row * 4 + column] = g[column * 4 + row];
    out[row * 4 + 3] = 0;
  }
  for (int axis = 0; axis < 3; ++axis) {
    // The translation becomes minus the inverted axes applied to it: identity axes with
    // translation (5, 0, 0) give (-5, 0, 0).
    out[12 + axis] = -(g[axis * 4] * g[12] + g[axis * 4 + 1] * g[13] + g[axis * 4 + 2] * g[14]);
  }
  out[15] = 1;
  r->Attach(r->owned_.get(), nullptr);
  r->instance = r->owned_.get();
  r->InitFields();
  return r;
}

void TMatrix::Unbind() {
  grid.Bind(nullptr);
  // Clearing instance makes Receiver give null from now on.
  instance = nullptr;
}

FamilyMap* TMatrix::Family() const { return &Classes().matrix_map; }

}  // namespace api
