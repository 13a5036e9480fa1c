// Loaded into clang-tidy (`-load`): its checks then walk only the declarations of the translation unit that do not
// come from system headers. clang-tidy shows nothing found in a system header, yet its checks walk every declaration
// there, the precompiled standard library's included: most of the work over a short source. The project's own
// headers, macros expanded from system headers into its files and the templates it instantiates are all walked as
// before, so every finding that could be shown is still found.
#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendPluginRegistry.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Narrows the traversal before clang-tidy's own consumer, which runs after it, walks the tree.
class ProjectScope : public clang::ASTConsumer {
public:
    void HandleTranslationUnit(clang::ASTContext& context) override {
        const clang::SourceManager& sources = context.getSourceManager();
        std::vector<clang::Decl*> scope;
        for (clang::Decl* declaration : context.getTranslationUnitDecl()->decls()) {
            if (!sources.isInSystemHeader(declaration->getLocation())) scope.push_back(declaration);
        }
        context.setTraversalScope(scope);
    }
};

class ProjectScopeAction : public clang::PluginASTAction {
protected:
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance&, llvm::StringRef) override {
        return std::make_unique<ProjectScope>();
    }
    bool ParseArgs(const clang::CompilerInstance&, const std::vector<std::string>&) override { return true; }
    ActionType getActionType() override { return AddBeforeMainAction; }
};

const clang::FrontendPluginRegistry::Add<ProjectScopeAction> registration("project-scope",
                                                                          "walk only the project's declarations");

}
