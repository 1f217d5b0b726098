#pragma once
// Test seams. Every operation a test may replace is an interface with one implementation of the
// system's; the program uses that one unless a test has put another in its place through the
// seam's setter, which takes the replacement (null: the system's again) and returns the one set
// before (null: the system's). The setters are meant for tests and are not safe while another
// thread uses the seam.
namespace platform {

// Puts a replacement in place for as long as the object lives.
template <typename Interface, Interface* (*Set)(Interface*)> class ScopedSeam {
public:
    explicit ScopedSeam(Interface& replacement) : previous_(Set(&replacement)) {}
    ~ScopedSeam() { Set(previous_); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Interface* previous_;
};

} // namespace platform
