#pragma once

// Shared by the tests of the customer's windows: a fresh stand-in database
// per case with one customer (its entity, addresses, telephones, a delivery
// place, postal codes of two cities), the module connected to it as the
// test's own operator, and the message boxes answered and recorded.

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace customertest {

struct Fixture
{
    std::unique_ptr<QTemporaryDir> cache;
    std::unique_ptr<testsupport::TestDatabase> db;
    testsupport::Login login;
    QStringList messages;
    // The answer to questions (Yes/No boxes); anything else is answered OK.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // utilizaTelemarketing, aprovacaoLimite: the installation's settings;
    // cadastro: the operator's registration permission for customers (-1: no
    // setup row at all).
    void start(int utilizaTelemarketing = 1, int aprovacaoLimite = 0, int cadastro = 1)
    {
        cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", cache->path().toLocal8Bit());
        db = std::make_unique<testsupport::TestDatabase>();
        login = db->createLogin();
        messages.clear();
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            messages << r.text;
            return r.buttons.testFlag(QMessageBox::Yes) ? answer : QMessageBox::Ok;
        });
        db->exec(QStringLiteral(
            "INSERT INTO zenta.config_zenta (id_config, utiliza_telemarketing, aprovacao_limite_credito) VALUES (1, %1, %2);"
            "INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0);"
            "INSERT INTO zenta_mat.estado (uf, nome) VALUES ('SP', 'São Paulo'), ('MG', 'Minas Gerais');"
            "INSERT INTO zenta_fin.cidade (codigo_cidade, descricao, uf) VALUES (1, 'CAMPINAS', 'SP'), (2, 'UBERLANDIA', 'MG');"
            "INSERT INTO zenta_fin.cep (cep, logradouro, bairro, id_cidade) VALUES"
            "  ('13010000', 'RUA BARAO DE JAGUARA', 'CENTRO', 1), ('38400100', 'AVENIDA AFONSO PENA', 'CENTRO', 2);"
            "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj,"
            "       cep, endereco, bairro, cidade, uf, e_mail, fone, fax, celular, contato)"
            "  VALUES (1001, 10, 'J', 'Mercado Um Ltda', 'Mercado Um', '11222333000181', '13010000',"
            "          'RUA BARAO DE JAGUARA', 'CENTRO', 'CAMPINAS', 'SP', 'compras@um.com.br', '1932221010', NULL,"
            "          '19991112222', 'Sr. Antonio, comprador');"
            "INSERT INTO zenta_ven.telefone_entidade VALUES (5001, 1001, 'PR', 55, 19, 32221010),"
            "       (5002, 1001, 'CE', 55, 19, 991112222);"
            "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social, nome_fantazia,"
            "       sequencial_situacao_cliente, limite_credito, cep, endereco, numero, bairro, cidade, uf, codigo_cidade,"
            "       fone, e_mail, cep_cobranca, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca,"
            "       uf_cobranca, cnpj_cobranca)"
            "  VALUES (10, 1001, 'J', '11222333000181', 'Mercado Um Ltda', 'Mercado Um', 1, 25000.50, '13010000',"
            "          'RUA BARAO DE JAGUARA', '100', 'CENTRO', 'CAMPINAS', 'SP', 1, '1932221010', 'compras@um.com.br',"
            "          '13010000', 'RUA BARAO DE JAGUARA', '100', 'CENTRO', 'CAMPINAS', 'SP', '11222333000181');"
            "INSERT INTO zenta_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco,"
            "       bairro, cidade, uf, cep, telefone, cnpj_cobranca)"
            "  VALUES (900, 10, '900', 'RUA DO DEPOSITO, 12', 'JARDIM', 'CAMPINAS', 'SP', '13010000', '1932220000',"
            "          '11222333000262');")
                     .arg(utilizaTelemarketing)
                     .arg(aprovacaoLimite));
        if (cadastro >= 0)
            db->exec(QStringLiteral(
                "INSERT INTO zenta_ven.setup_entidade (id_setup_entidade, username) VALUES (1, '%1');"
                "INSERT INTO zenta_ven.item_setup_entidade (id_item_setup_entidade, id_setup_entidade, id_tipo_entidade,"
                "       permissao_full, permissao_cadastro) VALUES (11, 1, 1, 0, %2);")
                         .arg(login.user)
                         .arg(cadastro));
        const QByteArray parameters = db->hostParameters(login).toLocal8Bit();
        DBSyncXE(nullptr, nullptr, parameters.constData());
        QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    }

    void stop()
    {
        LibExit();
        platform::ui::setMessageHandler({});
        platform::ui::setModalObserver({});
        db.reset();
        cache.reset();
    }

    QVariant scalar(const QString &sql) const { return db->scalar(sql); }
};

// Keys typed into a window as the window system delivers them: a window
// blocked by a modal one does not get them.
inline void typeInto(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

} // namespace customertest
