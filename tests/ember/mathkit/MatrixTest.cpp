/*
 * Exercises matrix and vector functions against values worked out by hand or by a plain reference
 * loop. Matrices are sixteen floats in column-major order, so a translation sits in elements 12 to
 * 14. The tests of the mode-selected stacks share module-wide state, which their fixture frees
 * after each test so that the next one starts from identity. The growable stack is also tested
 * directly as a local struct, with its capacity, count and top pointer in view.
 */
#include "mathkit.h"

#include <gtest/gtest.h>

#include <cmath>

USING_NS_EM;

namespace {

// The tolerance is absolute and applies to each element, so a caller whose values carry rounding
// from several products has to pass a looser one.
void expectMatrixNear(const mkMat4& m, const float (&expected)[16], float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.mat[i], expected[i], tol) << "element " << i;
    }
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class MatrixStacks : public ::testing::Test {
protected:
    // The stacks outlive a single test, so without this a matrix left on one of them would be the
    // starting point of the next test.
    void TearDown() override { mkGLFreeAll(); }
};

} // namespace

TEST_F(MatrixStacks, GetMatrixInitialisesLazilyWithIdentity)
{
    mkMat4 out;
    // No mode was selected and nothing was loaded before this call, so the read itself has to set
    // up the stacks.
    mkGLGetMatrix(MK_GL_PROJECTION, &out);
    expectMatrixNear(out, kIdentity);

    // An unknown mode copies nothing.
    mkMat4 untouched;
    // Only this element is set, as a marker; the rest of the matrix stays uninitialised and must
    // not be compared.
    untouched.mat[0] = 42.0f;
    mkGLGetMatrix(0x1234, &untouched);
    EXPECT_EQ(untouched.mat[0], 42.0f);
}

TEST_F(MatrixStacks, PushCopiesTopAndPopRestores)
{
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLLoadIdentity();
    mkGLTranslatef(1, 2, 3);
    mkGLPushMatrix();
    // This acts on the pushed copy alone: x becomes 1 + 10 = 11 there, while the matrix below
    // keeps 1 for the pop to bring back.
    mkGLTranslatef(10, 0, 0);
    mkMat4 out;
    mkGLGetMatrix(MK_GL_MODELVIEW, &out);
    EXPECT_FLOAT_EQ(out.mat[12], 11.0f);
    mkGLPopMatrix();
    mkGLGetMatrix(MK_GL_MODELVIEW, &out);
    EXPECT_FLOAT_EQ(out.mat[12], 1.0f);
    EXPECT_FLOAT_EQ(out.mat[13], 2.0f);
    EXPECT_FLOAT_EQ(out.mat[14], 3.0f);

    // Modes are separate stacks.
    mkGLGetMatrix(MK_GL_TEXTURE, &out);
    expectMatrixNear(out, kIdentity);
}

TEST_F(MatrixStacks, FreeAllStartsAgainWithOneIdentity)
{
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLTranslatef(5, 5, 5);
    mkGLFreeAll();
    mkMat4 out;
    mkGLGetMatrix(MK_GL_MODELVIEW, &out);
    expectMatrixNear(out, kIdentity);
}

TEST_F(MatrixStacks, ModuleStackGrowsAtTwentyNinthPush)
{
    mkGLMatrixMode(MK_GL_MODELVIEW);
    for (int i = 0; i < 28; ++i) {
        mkGLPushMatrix();
    }
    // 29 matrices on a 30-slot stack: the 29th push fills slot 30 and grows.
    mkGLTranslatef(7, 0, 0);
    // The copy is taken while the storage grows, so the 7 set on the 29th matrix has to arrive in
    // the 30th.
    mkGLPushMatrix();
    mkMat4 out;
    mkGLGetMatrix(MK_GL_MODELVIEW, &out);
    EXPECT_FLOAT_EQ(out.mat[12], 7.0f);
    // 28 + 1 pushes need 29 pops; what remains is the first matrix, which the translation never
    // touched.
    for (int i = 0; i < 29; ++i) {
        mkGLPopMatrix();
    }
    mkGLGetMatrix(MK_GL_MODELVIEW, &out);
    expectMatrixNear(out, kIdentity);
}

TEST(MatrixStackDeath, ProgrammingErrorsStopTheProcess)
{
    // EXPECT_DEATH runs its statement in a child process, so whatever state it changes there does
    // not reach the other tests.
    EXPECT_DEATH(mkGLMatrixMode(0x1703), "Invalid matrix mode specified");
    EXPECT_DEATH(mkGLPopMatrix(), "Cannot Pop empty matrix stack");
    EXPECT_DEATH(
        {
            mk_mat4_stack s;
            mk_mat4_stack_initialize(&s);
            mk_mat4_stack_pop(&s);
        },
        "Cannot pop an empty stack");
    // Assignment insists on two different matrices, unlike mkMat4Multiply, which accepts its
    // destination as an operand.
    EXPECT_DEATH(
        {
            mkMat4 m;
            mkMat4Assign(&m, &m);
        },
        "You have tried to self-assign!!");
}

TEST(Mat4Stack, ThirtiethPushGrowsToEightyAndKeepsContents)
{
    mk_mat4_stack s;
    mk_mat4_stack_initialize(&s);
    EXPECT_EQ(s.capacity, 30);
    EXPECT_EQ(s.top, nullptr);
    mkMat4 m;
    for (int i = 0; i < 30; ++i) {
        // Each matrix carries its own index as x translation, so an element lost or moved during
        // growth would show up.
        mkMat4Translation(&m, float(i), 0, 0);
        mk_mat4_stack_push(&s, &m);
        // Growth follows the push that fills the last slot and does not wait for one that finds no
        // room: i = 28 leaves 29 of 30 slots used, i = 29 uses all 30 and the capacity becomes 80.
        EXPECT_EQ(s.capacity, i < 29 ? 30 : 80);
    }
    EXPECT_EQ(s.item_count, 30);
    // top has to lead to the last item after the growth as well, not to its place in the earlier
    // storage.
    EXPECT_FLOAT_EQ(s.top->mat[12], 29.0f);
    for (int i = 0; i < 30; ++i) {
        EXPECT_FLOAT_EQ(s.stack[i].mat[12], float(i));
    }
    mk_mat4_stack_pop(&s);
    EXPECT_FLOAT_EQ(s.top->mat[12], 28.0f);
    mk_mat4_stack_release(&s);
    EXPECT_EQ(s.top, nullptr);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.item_count, 0);
}

TEST(Mat4, MultiplyIntoOperandGivesTheProduct)
{
    mkMat4 m, n, expected;
    for (int i = 0; i < 16; ++i) {
        m.mat[i] = float(i + 1);
        // Gives the repeating run -2, 0, 2, -1, 1; products and sums of such small whole numbers
        // are exact in a float.
        n.mat[i] = float((i * 7) % 5) - 2.0f;
    }
    mkMat4Multiply(&expected, &m, &n);
    // Plain triple loop as the reference.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Row r of column c is at c * 4 + r, so k walks along a row of m and down a column
                // of n. For r = 0, c = 0 the sum is 1 · -2 + 5 · 0 + 9 · 2 + 13 · -1 = 3.
                sum += m.mat[k * 4 + r] * n.mat[c * 4 + k];
            }
            EXPECT_FLOAT_EQ(expected.mat[c * 4 + r], sum);
        }
    }
    // The destination is first the left operand, then the right one. Writing an element before all
    // sums that read it are done would spoil the later ones.
    mkMat4 a = m;
    mkMat4Multiply(&a, &a, &n);
    expectMatrixNear(a, expected.mat);
    mkMat4 b = n;
    mkMat4Multiply(&b, &m, &b);
    expectMatrixNear(b, expected.mat);
}

TEST(Mat4, InverseOfTranslationAndSingular)
{
    mkMat4 t, inv;
    mkMat4Translation(&t, 3, 4, 0);
    ASSERT_NE(mkMat4Inverse(&inv, &t), nullptr);
    mkMat4 expected;
    mkMat4Translation(&expected, -3, -4, 0);
    expectMatrixNear(inv, expected.mat);

    // A general matrix times its inverse is the identity.
    mkMat4 g;
    // Read by columns: the upper 3 × 3 part has determinant 25 and the last column is the
    // translation (5, -2, 1), so an inverse exists.
    const float vals[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 1, 1};
    std::copy(vals, vals + 16, g.mat);
    ASSERT_NE(mkMat4Inverse(&inv, &g), nullptr);
    mkMat4 prod;
    mkMat4Multiply(&prod, &g, &inv);
    expectMatrixNear(prod, kIdentity, 1e-4f);

    mkMat4 singular;
    mkMat4Identity(&singular);
    singular.mat[1] = singular.mat[5] = singular.mat[9] = singular.mat[13] = 0.0f; // row 1 zero
    mkMat4 out;
    // Marks the output, because a failed inversion must return null and also leave the destination
    // as it was.
    out.mat[0] = 9.0f;
    EXPECT_EQ(mkMat4Inverse(&out, &singular), nullptr);
    EXPECT_EQ(out.mat[0], 9.0f);
}

TEST(Mat4, Projections)
{
    mkMat4 o;
    mkMat4OrthographicProjection(&o, 0, 960, 0, 640, -1024, 1024);
    EXPECT_FLOAT_EQ(o.mat[0], 2.0f / 960);
    EXPECT_FLOAT_EQ(o.mat[5], 2.0f / 640);
    EXPECT_FLOAT_EQ(o.mat[10], -2.0f / 2048);
    // With the left and bottom edges at 0 the offsets are -(960 + 0) / 960 = -1 and -(640 + 0) /
    // 640 = -1; the depth range is symmetrical, so its offset is 0.
    EXPECT_FLOAT_EQ(o.mat[12], -1.0f);
    EXPECT_FLOAT_EQ(o.mat[13], -1.0f);
    EXPECT_FLOAT_EQ(o.mat[14], 0.0f);
    EXPECT_FLOAT_EQ(o.mat[15], 1.0f);

    mkMat4 p;
    // Each of the three calls has one input that leaves no usable projection: equal near and far
    // planes, a zero field of view, a zero aspect ratio.
    EXPECT_EQ(mkMat4PerspectiveProjection(&p, 60, 1.5f, 10, 10), nullptr);
    EXPECT_EQ(mkMat4PerspectiveProjection(&p, 0, 1.5f, 0.1f, 100), nullptr);
    EXPECT_EQ(mkMat4PerspectiveProjection(&p, 60, 0, 0.1f, 100), nullptr);
    ASSERT_NE(mkMat4PerspectiveProjection(&p, 90, 2.0f, 1, 3), nullptr);
    // Half of 90° has cotangent 1, so y is scaled by 1 and x by 1 / 2.0 = 0.5.
    EXPECT_NEAR(p.mat[0], 0.5f, 1e-4f);
    EXPECT_NEAR(p.mat[5], 1.0f, 1e-4f);
    // With near 1 and far 3 the depth terms are (3 + 1) / (1 - 3) = -2 and 2 · 3 · 1 / (1 - 3) =
    // -3; the -1 in element 11 puts -z into w.
    EXPECT_FLOAT_EQ(p.mat[10], -2.0f);
    EXPECT_FLOAT_EQ(p.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(p.mat[14], -3.0f);
    EXPECT_FLOAT_EQ(p.mat[15], 0.0f);
}

TEST(Mat4, LookAtMapsCentreOntoViewAxis)
{
    mkVec3 eye, centre, up;
    mkVector3Fill(&eye, 480, 320, 553.35f);
    mkVector3Fill(&centre, 480, 320, 0);
    mkVector3Fill(&up, 0, 1, 0);
    mkMat4 view;
    mkMat4LookAt(&view, &eye, &centre, &up);
    mkVec3 out;
    // The view looks along negative z, so a point straight ahead ends at x = y = 0 and z = minus
    // its distance from the eye.
    mkVector3TransformCoord(&out, &centre, &view);
    EXPECT_NEAR(out.x, 0.0f, 1e-3f);
    EXPECT_NEAR(out.y, 0.0f, 1e-3f);
    EXPECT_NEAR(out.z, -553.35f, 1e-2f);
    mkVec3 right;
    mkVector3Fill(&right, 490, 320, 0);
    mkVector3TransformCoord(&out, &right, &view);
    EXPECT_NEAR(out.x, 10.0f, 1e-3f);
}

TEST(Vec, VectorFunctions)
{
    mkVec3 v, out;
    mkMat4 id;
    mkMat4Identity(&id);
    mkVector3Fill(&v, 1, 2, 3);
    mkVector3TransformCoord(&out, &v, &id);
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 2);
    EXPECT_FLOAT_EQ(out.z, 3);

    mkVec3 a, b;
    mkVector3Fill(&a, 1, 0, 0);
    mkVector3Fill(&b, 0, 1, 0);
    mkVector3Cross(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.z, 1);
    mkVector3Fill(&a, 3, 4, 0);
    EXPECT_FLOAT_EQ(mkVector3Length(&a), 5);
    // Source and destination are the same vector here; its length is 5, so x becomes 3 / 5 = 0.6.
    mkVector3Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.x, 0.6f);

    mkVec4 v4, r4;
    mkMat4 t;
    mkMat4Translation(&t, 1, 2, 3);
    mkVector4Fill(&v4, 1, 1, 1, 1);
    // With w = 1 the translation takes full effect: x is 1 + 1 = 2 and z is 1 + 3 = 4.
    mkVector4Transform(&r4, &v4, &t);
    EXPECT_FLOAT_EQ(r4.x, 2);
    EXPECT_FLOAT_EQ(r4.z, 4);
    EXPECT_FLOAT_EQ(r4.w, 1);
    // The conversion uses a rounded factor, so 180° gives 3.14154; a comparison with pi itself
    // would miss the tolerance.
    EXPECT_FLOAT_EQ(mkDegreesToRadians(180), 180 * 0.017453f);
    EXPECT_FLOAT_EQ(mkSquare(3), 9);
}
