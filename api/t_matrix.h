// TMatrix: the wrapper of an engine matrix, mostly one inside an entity or bone. Its grid and
// methods change that matrix in place: nothing else of the entity (position, rotation, scale,
// children) follows. A copy or inverse made here owns its own matrix.
#pragma once

#include <memory>
#include <string>

#include "api/wrapper.h"

struct Matrix;

namespace api {

class TMatrix : public TObject {
 public:
  Matrix* instance = nullptr;
  // The 16 values, row by row: rows 0..2 the axes, row 3 the translation.
  FixedView<float, 16> grid;

  TMatrix();
  ~TMatrix() override;

  Matrix* Receiver() const { return Lives() ? instance : nullptr; }

  static Matrix* GetInstance(const std::shared_ptr<TMatrix>& m) {
    return m ? m->Receiver() : nullptr;
  }
  static std::shared_ptr<TMatrix> GetObject(const Matrix* m);
  static int FreeObject(const Matrix* m);
  static std::shared_ptr<TMatrix> CreateObject(Matrix* m);
  // The wrapper of a matrix inside holder: the registered one, else a new one.
  static std::shared_ptr<TMatrix> GetOrMake(Matrix* m, Entity* holder);

  void InitFields();
  // A copy of the matrix, which the new wrapper owns.
  std::shared_ptr<TMatrix> Copy();
  // other := the inverse of this matrix; gives the receiver's registered wrapper.
  std::shared_ptr<TMatrix> GetInverse(const std::shared_ptr<TMatrix>& other);
  // The inverse of a rigid transform (rotation and translation), in a matrix of its own that
  // no map knows.
  std::shared_ptr<TMatrix> Inverse();

#include "api/generated/matrix_methods.inc"

 protected:
  void Unbind() override;
  FamilyMap* Family() const override;

 private:
  std::unique_ptr<Matrix> owned_;
};

}  // namespace api

#include "api/generated/matrix_inline.inc"
